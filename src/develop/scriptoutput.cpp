#include "develop/scriptoutput.h"

namespace develop {

QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QStringList statementHeaderLines(const QString& statement)
{
    QStringList lines { QString(80, QLatin1Char('#')) };
    lines << textLines(statement);
    lines << QString(80, QLatin1Char('_'));
    return lines;
}

QStringList statementOutputLines(const QStringList& dbmsOutput)
{
    return dbmsOutput.isEmpty() ? QStringList { QStringLiteral("Done") } : dbmsOutput;
}

QStringList statementErrorLines(const QString& message, const QString& statement)
{
    QStringList lines { QStringLiteral("ERROR:"), QString(53, QLatin1Char('-')) };
    lines << textLines(message);
    lines << QString() << QStringLiteral("STATEMENT:") << QString(53, QLatin1Char('-'));
    lines << textLines(statement);
    return lines;
}

QStringList emptyResultLines()
{
    return { QString(), QString(80, QLatin1Char('-')) };
}

} // namespace develop
