// The record navigator under a data grid: prior, next, insert, delete, edit, post, cancel and refresh of the current
// record, and the two query-by-example buttons the worksheet's Setup menu shows. A window shows the buttons its
// layout has; each acts on the data set (after the window's before-action check, when it has one) and then says which
// one was pressed, so the window can follow with its transaction buttons.
#pragma once

#include "db/dataset.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace develop {

class DataSetNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { Insert, Delete, Edit, Refresh, EnterQuery, ExecuteQuery, Next, Post, Cancel, Prior };

    explicit DataSetNavigator(QWidget* parent = nullptr);

    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return ds; }
    // The buttons shown, in the navigator's own order (prior, next, insert, delete, edit, post, cancel, refresh, the
    // two query-by-example buttons); the worksheet's are insert, delete, edit and refresh.
    void setVisibleButtons(const QList<Button>& shown);
    // Shows the two query-by-example buttons beside the others or hides them.
    void setQueryByExample(bool on);
    bool queryByExample() const { return qbe; }
    // Hints in the interface language ("SLO" Slovenian, English otherwise).
    void setLanguage(const QString& currLanguage);
    // Enabled buttons follow the data set: nothing to do on a closed one, post and cancel only while editing.
    void updateButtons();
    QToolButton* button(Button b) const;
    // While it answers true (the window's statement is at work on the session) a press does nothing.
    void setBusyCheck(std::function<bool()> check) { busy = std::move(check); }
    // Asked before a button acts; false abandons the action (the data set stays as it is).
    void setBeforeAction(std::function<bool(Button)> check) { beforeAction = std::move(check); }

signals:
    void clicked(develop::DataSetNavigator::Button button);
    void failed(const QString& message);

private:
    void press(Button b);
    void fitWidth();

    static constexpr int buttonCount = 10;
    QPointer<db::DataSet> ds;
    std::function<bool()> busy;
    std::function<bool(Button)> beforeAction;
    bool qbe = false;
    QList<Button> shownButtons;
    QToolButton* buttons[buttonCount] = {};
};

} // namespace develop
