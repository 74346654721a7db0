// The program itself run as a scheduler runs it: a copy of the built program in a directory of its own (so that
// an instance.txt can lie beside it), with a demo database, a working directory and a data directory of the test's
// own, started as a process with or without a display and waited for to its end.
#pragma once

#include "engine/engine.h"
#include "engine/kit/kit.h"
#include "kit/kit_fixture.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace deploytest {

// The program beside an instance.txt of the test's own: a hard link to the built program in a directory of this
// process (a copy where the build lies on another file system). Tests of one process run one after the other.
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
    QString out;
};

class RunnerProgram : public testsupport::TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(programDir().isEmpty()) << "build the program first (target dremmox): " << DREMMOX_PROGRAM;
        databases = path(QStringLiteral("data/dremmox/databases"));
        QDir().mkpath(databases);
        engine::kit::demoTemplate(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString());
        work = path(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/scripts"));
        QFile::remove(instanceFile());
        QFile::remove(settingsFile());
    }
    void TearDown() override
    {
        QFile::remove(instanceFile());
        QFile::remove(settingsFile());
    }

    QString instanceFile() const { return programDir() + QStringLiteral("/instance.txt"); }
    // The settings beside the program: each test starts without them.
    QString settingsFile() const { return programDir() + QStringLiteral("/MONITOR.INI"); }
    QString errorFile() const { return path(QStringLiteral("data/dremmox/dremmox.err")); }
    QString scriptDir() const { return work + QStringLiteral("/scripts"); }

    void write(const QString& file, const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString read(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Starts the program; without a display when `display` is false. The variables of unsetEnvironment are left
    // out of its environment.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool display = true)
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "TNS_ADMIN", "ORACLE_HOME", "DREMMOX_ORACLE_CLIENT", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(QLatin1String(name));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        for (const QString& name : std::as_const(unsetEnvironment))
            env.remove(name);
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(work);
        program->start(programDir() + QStringLiteral("/dremmox"), arguments);
        EXPECT_TRUE(program->waitForStarted()) << arguments.join(' ').toStdString();
        return program;
    }

    // Waits for a started program to end by itself.
    Outcome finish(QProcess& program)
    {
        Outcome o;
        if (!program.waitForFinished(180000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end by itself: " << program.arguments().join(' ').toStdString();
            return o;
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        o.code = program.exitCode();
        o.err = QString::fromLocal8Bit(program.readAllStandardError());
        o.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        return o;
    }

    // Runs the program to its end; without a display when `display` is false.
    Outcome run(const QStringList& arguments, bool display = true)
    {
        const std::unique_ptr<QProcess> program = start(arguments, display);
        return finish(*program);
    }

    // Every row of a query on a database of the data directory, each as one line; the database is closed again.
    std::vector<std::string> rows(const char* database, const std::string& sql)
    {
        auto db = engine::Database::open(QDir(databases).filePath(QLatin1String(database)).toStdString());
        auto session = db->logOn("VOXA", "VOXA");
        return kittest::rows(*session, sql);
    }
    void execute(const char* database, const std::string& sql)
    {
        auto db = engine::Database::open(QDir(databases).filePath(QLatin1String(database)).toStdString());
        auto session = db->logOn("VOXA", "VOXA");
        session->execute(sql);
        session->commit();
    }
    std::vector<std::string> scriptRows(const char* database, const char* script)
    {
        return rows(database,
            std::string("select script_counter || ' ' || script_stat || ' ' || nvl(script_owner, '-') from "
                        "vexo_util.vexo_exs where script_name = '")
                + script + "' order by script_owner, script_counter");
    }

    QString databases;
    QString work;
    QTemporaryDir runtimeDir;
    QStringList unsetEnvironment;
};

} // namespace deploytest
