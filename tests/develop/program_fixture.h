// The program itself run unattended on a demo database of the test's own: a command file run to the program's end,
// its exit status and standard error, and queries on the database once the program has ended.
#pragma once

#include "engine/engine.h"
#include "engine/kit/kit.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace programtest {

// The program in a directory of this process's own (a hard link, or a copy where the build lies on another file
// system), so that the settings file beside it is the tests' own.
inline const QString& programDir()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QString target = dir.filePath(QStringLiteral("dremmox"));
        if (::link(DREMMOX_PROGRAM, QFile::encodeName(target).constData()) != 0)
            QFile::copy(QStringLiteral(DREMMOX_PROGRAM), target);
        return QFileInfo(target).isExecutable();
    }();
    static const QString path = made ? dir.path() : QString();
    return path;
}

struct Outcome {
    int code = -1;
    QString err;
};

class ProgramTest : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(programDir().isEmpty()) << "build the program first (target dremmox): " << DREMMOX_PROGRAM;
        databases = path(QStringLiteral("data/dremmox/databases"));
        QDir().mkpath(databases);
        engine::kit::demoTemplate(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString());
        work = path(QStringLiteral("work"));
        QDir().mkpath(work);
    }

    void write(const QString& file, const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    static QString read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs a command file to the program's end, without a display.
    Outcome run(const QString& commandFile, const QString& commands)
    {
        write(QDir(work).filePath(commandFile), commands);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
            { "TNS_ADMIN", "ORACLE_HOME", "DREMMOX_ORACLE_CLIENT", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(work);
        program.start(programDir() + QStringLiteral("/dremmox"), { QLatin1Char('@') + commandFile });
        Outcome o;
        if (!program.waitForStarted() || !program.waitForFinished(180000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end by itself: " << commands.toStdString();
            return o;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        o.code = program.exitCode();
        o.err = QString::fromLocal8Bit(program.readAllStandardError());
        return o;
    }

    // The first column of every row of a query on the demo database (once the program has ended).
    std::vector<std::string> rows(const std::string& sql)
    {
        auto db = engine::Database::open(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString());
        auto session = db->logOn("VOXA", "VOXA");
        engine::ExecResult r = session->execute(sql);
        std::vector<std::string> out;
        while (r.cursor && r.cursor->next())
            out.push_back(r.cursor->value(0).isNull() ? "NULL" : r.cursor->value(0).toString());
        return out;
    }
    void execute(const std::string& sql)
    {
        auto db = engine::Database::open(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString());
        auto session = db->logOn("VOXA", "VOXA");
        session->execute(sql);
        session->commit();
    }

    QString databases;
    QString work;
    QTemporaryDir runtimeDir;
};

} // namespace programtest
