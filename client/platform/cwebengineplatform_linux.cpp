/*
 * Turns Qt WebEngine's sandbox off through its environment variable when the effective user is
 * root; a variable already set, whatever its value, wins.
 */
#include "platform/cwebengineplatform.h"

#include <QByteArray>

#include <unistd.h>

namespace {
const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
}

bool CWebEnginePlatform::disableSandboxWhereRoot()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet(kDisableSandbox))
        return false;
    return qputenv(kDisableSandbox, QByteArrayLiteral("1"));
}
