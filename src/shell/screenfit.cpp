#include "shell/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace shell {

void fitOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar and borders) is counted where the window system has put one around the window already.
    const QRect frame = window->frameGeometry();
    const int extraWidth = std::max(0, frame.width() - window->width());
    const int extraHeight = std::max(0, frame.height() - window->height());
    const int width = std::min(window->width(), area.width() - extraWidth);
    const int height = std::min(window->height(), area.height() - extraHeight);
    if (width != window->width() || height != window->height())
        window->resize(std::max(width, window->minimumWidth()), std::max(height, window->minimumHeight()));
    const QRect now = window->frameGeometry();
    const int x = std::clamp(now.x(), area.left(), std::max(area.left(), area.right() + 1 - now.width()));
    const int y = std::clamp(now.y(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height()));
    // Moved by the difference, so that the frame's offset is the window system's to keep.
    if (x != now.x() || y != now.y())
        window->move(window->pos() + QPoint(x - now.x(), y - now.y()));
}

void centreOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    fitOnScreen(window);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint shift(area.left() + (area.width() - frame.width()) / 2 - frame.x(),
        area.top() + (area.height() - frame.height()) / 2 - frame.y());
    if (!shift.isNull())
        window->move(window->pos() + shift);
}

} // namespace shell
