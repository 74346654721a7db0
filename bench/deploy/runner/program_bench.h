// What the whole-program benchmarks of unattended runs share: their command line (the program to time, how many
// runs, whether to keep the prepared directory), writing their files and the median of their timings.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace programbench {

struct Arguments {
    QString program; // absolute
    int runs = 0; // 0: only prepare and print the command lines
    bool keep = false; // keep the prepared directory
};

// "--program PATH [--runs N] [--keep]"; none, after the usage is printed, when the program is not named.
inline std::optional<Arguments> parseArguments(const QStringList& args, const char* name)
{
    const qsizetype programAt = args.indexOf(QStringLiteral("--program"));
    if (programAt < 0 || programAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: %s --program PATH [--runs N] [--keep]\n", name);
        return std::nullopt;
    }
    Arguments a;
    a.program = QFileInfo(args.at(programAt + 1)).absoluteFilePath();
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    a.runs = runsAt >= 0 && runsAt + 1 < args.size() ? args.at(runsAt + 1).toInt() : 0;
    a.keep = args.contains(QStringLiteral("--keep"));
    return a;
}

inline void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text.toUtf8());
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace programbench
