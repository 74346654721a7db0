// The one person who answers the modal dialogs a test's windows open: message dialogs with queued or default
// results, file dialogs with queued paths (typed into the dialog's own name field), and any other dialog through a
// handler the test adds. A dialog that is still up a while after it was answered fails the test and is closed by
// force, so a window that ignores an answer can never hang the suite.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace testsupport {

class ModalAnswers : public QObject {
public:
    // `result` answers every message dialog without a queued reply (6 is Yes and 7 is No for the system's message
    // dialog; a QMessageBox gets the button of that meaning). A negative result presses the dialog's default button.
    explicit ModalAnswers(int result = -1, int deadlineMs = 5000)
        : fallback(result)
        , deadline(deadlineMs)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { answerOne(); });
        timer.start();
    }
    ~ModalAnswers() override { timer.stop(); }

    // The next message dialog gets this result instead of the fallback.
    void reply(int result) { replies.push_back(result); }
    // The next file dialog gets this path; an empty path cancels it. Without a queued path a file dialog is cancelled.
    void file(const QString& path) { files.push_back(path); }
    // A dialog the handler recognises it answers itself (returning true); the others get the usual answers.
    void handle(std::function<bool(QDialog*)> handler) { handlers.push_back(std::move(handler)); }

    QStringList texts; // the labels of every message dialog answered, in order
    int fileDialogs = 0;
    int dialogs = 0; // every dialog answered, of any kind
    // Every text answered, one after another, for a test's failure output.
    QString all() const { return texts.join(QStringLiteral("\n---\n")); }

private:
    void answerOne()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (dialog == answered) {
            if (!answeredAt.hasExpired()) {
                // A file dialog still reading its folder may pass over the first accept: it is accepted again.
                if (acceptedFile)
                    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                return;
            }
            ADD_FAILURE() << "A modal dialog stayed open after it was answered: "
                          << dialog->windowTitle().toStdString() << " / " << labelText(dialog).toStdString();
            dialog->reject();
            if (dialog->isVisible())
                dialog->hide();
            return;
        }
        answered = dialog;
        answeredAt = QDeadlineTimer(deadline);
        acceptedFile = false;
        ++dialogs;
        // A dialog object shown again later (a window may keep one) is a new question: its hiding forgets the answer.
        dialog->installEventFilter(this);
        for (const auto& h : handlers)
            if (h(dialog))
                return;
        if (auto* fd = qobject_cast<QFileDialog*>(dialog)) {
            ++fileDialogs;
            QString path = files.empty() ? QString() : files.front();
            if (!files.empty())
                files.pop_front();
            if (path.isEmpty()) {
                fd->reject();
                return;
            }
            // The name goes into the dialog's own field: selectFile() is ignored while that field has focus and
            // waits for the directory the dialog may still be reading.
            if (auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            else
                fd->selectFile(path);
            acceptedFile = true;
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
            return;
        }
        texts << labelText(dialog);
        int result = fallback;
        if (!replies.empty()) {
            result = replies.front();
            replies.pop_front();
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            QAbstractButton* b = box->defaultButton();
            if (result == 6 && box->button(QMessageBox::Yes))
                b = box->button(QMessageBox::Yes);
            else if (result == 7 && box->button(QMessageBox::No))
                b = box->button(QMessageBox::No);
            else if (result == 2 && box->button(QMessageBox::Cancel))
                b = box->button(QMessageBox::Cancel);
            if (b)
                b->click();
            else
                box->done(result < 0 ? 0 : result);
            return;
        }
        if (result < 0) {
            // The default button first (what Enter presses), else the button that has the focus.
            for (const char* mark : { "default", "focus" })
                for (auto* b : dialog->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled()
                        && (qstrcmp(mark, "default") == 0 ? b->property("default").toBool() : b->hasFocus())) {
                        b->click();
                        return;
                    }
            dialog->accept();
            return;
        }
        dialog->done(result);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == answered.data()) {
            watched->removeEventFilter(this);
            answered = nullptr;
        }
        return false;
    }

    static QString labelText(QDialog* d)
    {
        QString text;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + l->text();
        return text;
    }

    int fallback;
    int deadline;
    std::deque<int> replies;
    std::deque<QString> files;
    std::vector<std::function<bool(QDialog*)>> handlers;
    QPointer<QDialog> answered;
    bool acceptedFile = false;
    QDeadlineTimer answeredAt;
    QTimer timer;
};

} // namespace testsupport
