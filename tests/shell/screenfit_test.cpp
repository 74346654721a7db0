// Tool windows open inside the available area of the screen.
#include "shell/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FitOnScreen, AWindowTooLargeOrOutsideIsBroughtInside)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect geometry;
    };
    const Case cases[] = {
        { "larger than the screen", QRect(area.left(), area.top(), area.width() + 500, area.height() + 400) },
        { "below the bottom edge", QRect(area.left() + 10, area.bottom() - 50, 300, 200) },
        { "left of and above the screen", QRect(area.left() - 400, area.top() - 300, 300, 200) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.setGeometry(c.geometry);
        w.show();
        shell::fitOnScreen(&w);
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
                                                      << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    }
    // A window that fits stays where it is, as large as it is.
    QWidget w;
    const QRect fits(area.left() + 20, area.top() + 20, 200, 100);
    w.setGeometry(fits);
    w.show();
    shell::fitOnScreen(&w);
    EXPECT_EQ(w.geometry(), fits);
}

} // namespace

namespace {

// A window that opens centred on the desktop: in the middle of the available area, frame included, wherever it was
// and whether it fitted or not.
TEST(CentreOnScreen, AWindowIsPutInTheMiddleOfTheAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QRect geometry;
    } cases[] = {
        { "small, in a corner", QRect(area.left() + 5, area.top() + 5, 300, 200) },
        { "partly beyond the right edge", QRect(area.right() - 100, area.top() + 40, 400, 300) },
        { "larger than the screen", QRect(area.left(), area.top(), area.width() + 300, area.height() + 200) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.setGeometry(c.geometry);
        w.show();
        shell::centreOnScreen(&w);
        const QRect frame = w.frameGeometry();
        EXPECT_TRUE(area.contains(frame));
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << " in " << area.width();
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.y() << " in " << area.height();
    }
}

} // namespace
