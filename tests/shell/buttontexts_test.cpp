// The toolkit's standard buttons speak Slovenian in a Slovenian run: the texts of the generic theme, of the message
// box and the button box, and of the GNOME desktop's theme (its own OK, Save, Cancel and Close); other texts and an
// English run are left as they are.
#include "shell/buttontexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(StandardButtonLanguage, SlovenianRunTranslatesEveryThemesButtons)
{
    const struct {
        const char* context;
        const char* english;
        QString slovenian;
    } cases[] = {
        { "QPlatformTheme", "&Yes", QStringLiteral("&Da") },
        { "QPlatformTheme", "&No", QStringLiteral("&Ne") },
        { "QPlatformTheme", "Cancel", QStringLiteral("&Prekliči") },
        { "QGnomeTheme", "&OK", QStringLiteral("&OK") },
        { "QGnomeTheme", "&Cancel", QStringLiteral("&Prekliči") },
        { "QGnomeTheme", "&Save", QStringLiteral("&Shrani") },
        { "QGnomeTheme", "&Close", QStringLiteral("&Zapri") },
        { "QGnomeTheme", "Close without Saving", QStringLiteral("Zapri &brez shranjevanja") },
        { "QFileDialog", "&Open", QStringLiteral("&Open") }, // not a standard button
    };
    shell::setStandardButtonLanguage(QStringLiteral("SLO"));
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english), c.slovenian) << c.context << " " << c.english;
    shell::setStandardButtonLanguage(QStringLiteral("ANG"));
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english), QString::fromUtf8(c.english))
            << c.context << " " << c.english;
}

} // namespace
