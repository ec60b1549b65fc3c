#ifndef CWEBENGINEPLATFORM_H
#define CWEBENGINEPLATFORM_H

// The system's side of Qt WebEngine's browser sandbox. The sandbox cannot
// start in a process that runs as root, and Qt WebEngine then ends the whole
// program the first time a web view opens.
class CWebEnginePlatform
{
public:
    // Turns the sandbox off for this process when it runs as root and the
    // environment has not decided; true when it did. Runs before the
    // application object exists.
    static bool disableSandboxWhereRoot();
};

#endif
