// TfmSQLUtl: the index cleanup. Lists an owner's indexes that enforce no constraint (tableutil.h) and drops them
// after asking, stopping at a failure. English only, as the tool always was. It frees itself when closed.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class TThemedDBGrid;
class TfmMain;

namespace db {
class DataSet;
class Session;
} // namespace db

class TfmSQLUtl : public QWidget {
    Q_OBJECT
public:
    explicit TfmSQLUtl(TfmMain* main, QWidget* parent = nullptr);
    ~TfmSQLUtl() override;

    // Lists the indexes; false when no owner is given or the listing failed (said).
    bool btRefreshClick();
    // Asks, then drops the listed indexes in order; stops at a failure, says which were dropped and lists again.
    // False when nothing was asked or a drop failed.
    bool btDropClick();
    // The listed indexes, in order.
    QStringList listedIndexes() const;

    TfmMain* mainWindow = nullptr;
    QPointer<db::Session> osOracle;

    QMenuBar* mmMenu = nullptr;
    QAction* miDropIndexes = nullptr;
    QAction* miExit = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* pgDropIndexes = nullptr;
    QLabel* laTitle = nullptr;
    QLineEdit* edOwner = nullptr;
    QLineEdit* edIdxFilter = nullptr;
    QLineEdit* edTabFilter = nullptr;
    TThemedDBGrid* dbgIndexes = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btDrop = nullptr;
    db::DataSet* quDropIndexes = nullptr;

private:
    void buildLayout();
    void message(const QString& text);
};

namespace develop {

// Makes and shows a new index cleanup window, named "fmSQLUtl" and a number; it frees itself when closed.
TfmSQLUtl* openSqlUtil(TfmMain& main);

} // namespace develop
