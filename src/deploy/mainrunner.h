// The command runner in the program: the main window's IzvediCeloSkripto (the commands once per instance of
// instance.txt) and the several-installations loop, run on the main window's state through CommandRun, with the
// error file and the exit status at their end; and the other hooks of the main window that the deployment module
// fills (the several-installations mark, the installation of the connected user).
#pragma once

class TfmMain;

namespace deploy {

// Sets the main window's runner hooks and registers the windows of SCRIPT and ERRORS. When the command line holds
// commands to run, or the program has no display (headless), the first logon goes on by itself without waiting,
// since nobody watches it.
void installCommandRunner(TfmMain& main, bool headless = false);

// The runs the hooks start; each ends the program (exit status and error file) when the command list held commands,
// and leaves the program to the user when it held only a logon (ending it all the same when headless).
void IzvediCeloSkripto(TfmMain& main, bool headless = false);
void IzvediVecInstalacij(TfmMain& main, bool headless = false);

// Writes the error file of the run with main.runErrorLines (once, when there are any); false, after saying why on
// the error output, when it could not be written.
bool writeRunErrorFile(TfmMain& main);

} // namespace deploy
