// Making a tool window of the main window: one that frees itself when closed, named after its kind and a running
// number, so the main window's chooser offers it and several of the kind can be open at once.
#pragma once

#include <QString>
#include <QWidget>

class TfmMain;

namespace develop {

// A new window W(&main), not yet shown, named prefix + its number among the windows of W made so far.
template <typename W> W* makeToolWindow(TfmMain& main, const QString& prefix)
{
    static int counter = 0;
    auto* w = new W(&main);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(prefix + QString::number(++counter));
    return w;
}

} // namespace develop
