// Tool windows open inside the available area of the screen.
#include "shell/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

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
