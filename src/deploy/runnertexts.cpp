#include "deploy/runnertexts.h"

namespace deploy {

QString runnerText(const RunnerText& text, const QString& language, const QStringList& args)
{
    return shell::forRun(shell::fill(text, std::vector<shell::FilledText>(args.cbegin(), args.cend())), language);
}

QString runnerMessage(const RunnerText& text, const QString& language, const std::vector<shell::FilledText>& args)
{
    return shell::forRun(shell::fill(text, args), language);
}

} // namespace deploy
