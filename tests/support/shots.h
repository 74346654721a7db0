// Pictures of windows for looking at their layout: taken only when DREMMOX_SHOTS_DIR names a directory, so the
// tests that take them skip themselves in an ordinary run.
#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// The directory the pictures go to (made when missing), or an empty text when none is asked for.
inline QString shotsDirectory()
{
    const QString dir = qEnvironmentVariable("DREMMOX_SHOTS_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

// Saves the window as dir/name.png once what it is about to show has been painted.
inline void saveShot(QWidget* window, const QString& dir, const QString& name)
{
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}

} // namespace testsupport
