#ifndef SERVICECOMMANDS_H
#define SERVICECOMMANDS_H

#include <QStringList>

// The subcommands of quillory-service. Each takes the arguments after its
// name and returns the process's exit code; messages go to the standard
// output, errors to the standard error.
int serveCommand(const QStringList &arguments);
int initCommand(const QStringList &arguments);
int scanCommand(const QStringList &arguments);
int editCommand(const QStringList &arguments);
int showCommand(const QStringList &arguments);
int faultCommand(const QStringList &arguments);
int offerCommand(const QStringList &arguments);

#endif
