// The system-parameter editor TfmSistemskiParametri: on the page "Vnos" an administrator enters a partner's values,
// checked against each parameter's definition; on the page "Definicija" the SETUP template is edited; a button copies
// the template's definitions to a partner. Both pages show the one data set quSisPar on the main session; posts and
// the copy are committed at once, after the question about other windows' pending work.
#pragma once

#include "develop/worksheet_navigator.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
}

namespace develop {
class DataAwareField;
}

class TfmSistemskiParametri : public QDialog {
    Q_OBJECT
public:
    explicit TfmSistemskiParametri(TfmMain& main, QWidget* parent = nullptr);

    void FormCreate();
    // The template's rows (filtered by edParam).
    void btOsveziClick();
    // The rows of the partner in edPartner (filtered by edParamFLT); an empty partner is refused.
    bool btVnosOsveziClick();
    // Copies the template's definitions to the partner in edPartner, then shows the partner's rows.
    bool btNovPartnerClick();
    // Shows the value fields the current record's definition uses.
    void showValueFields();

    db::DataSet* quSisPar = nullptr;
    QTabWidget* pcSisPar = nullptr;
    QWidget *tsVnos = nullptr, *tsDefinicija = nullptr;
    // Vnos
    TThemedDBGrid* DBGrid2 = nullptr;
    QLineEdit *DBEParameter = nullptr, *DBEMoznostIzbire = nullptr;
    QComboBox* DBComboBox1 = nullptr;
    QLineEdit *dbeParVred1 = nullptr, *dbeParVred2 = nullptr, *dbeParVred3 = nullptr;
    QPlainTextEdit* DBEParMemo = nullptr;
    QLabel *DBText3 = nullptr, *DBText4 = nullptr;
    QLineEdit *edParamFLT = nullptr, *edPartner = nullptr;
    QPushButton *btVnosOsvezi = nullptr, *btNovPartner = nullptr, *Button1 = nullptr;
    develop::DataSetNavigator* DBNVnos = nullptr;
    // Definicija
    TThemedDBGrid* DBGrid1 = nullptr;
    QLineEdit *dbeParIme = nullptr, *dbeIzbira = nullptr, *dbeVnosDef = nullptr, *dbePartner = nullptr;
    QComboBox* dbeParTip = nullptr;
    QLabel *DBText1 = nullptr, *DBText2 = nullptr;
    QLineEdit* edParam = nullptr;
    QPushButton *btOsvezi = nullptr, *btKonec = nullptr;
    develop::DataSetNavigator* dbnSisPar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildEntryPage();
    QWidget* buildDefinitionPage();
    void setLanguageTexts();
    develop::DataAwareField* bindField(QWidget* control, const char* field);
    void open(const QString& partner, const QString& filter);
    bool DBNVnosBeforeAction(develop::DataSetNavigator::Button button);
    bool dbnSisParBeforeAction(develop::DataSetNavigator::Button button);
    void dbnSisParClick(develop::DataSetNavigator::Button button);
    // Checks the entry (on the entry page), asks about other windows' work, posts and commits. False leaves the
    // record as it is being edited.
    bool postAndCommit(bool checkValues);
    bool deleteAndCommit();
    bool commit();
    void followState();
    void message(const QString& text);
    bool slovenian() const;

    TfmMain& main;
    QList<QLabel*> valueLabels; // the labels of the three value fields and the memo
};
