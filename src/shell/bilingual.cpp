#include "shell/bilingual.h"

namespace shell {

namespace {

QString filled(const char* text, const std::vector<FilledText>& args, QString FilledText::*language)
{
    const QString pattern = QString::fromUtf8(text);
    // One pass over the markers, so that an argument holding "%2" is not filled in again.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const int n = pattern.at(i + 1).digitValue();
            if (n >= 1 && n <= int(args.size())) {
                out += args[size_t(n - 1)].*language;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

FilledText fill(const BilingualText& text, const std::vector<FilledText>& args)
{
    return { filled(text.en, args, &FilledText::en), filled(text.sl, args, &FilledText::sl) };
}

QString forWindow(const FilledText& text, const QString& language)
{
    return language == QLatin1String("SLO") ? text.sl : text.en;
}

QString forRun(const FilledText& text, const QString& language)
{
    if (language != QLatin1String("SLO") || text.sl == text.en)
        return text.en;
    return text.sl + QStringLiteral(" / ") + text.en;
}

} // namespace shell
