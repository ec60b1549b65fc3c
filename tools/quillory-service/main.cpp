/*
 * Picks one subcommand from a table by the first argument, hands it the remaining arguments and
 * returns its result as the exit code. A first argument that starts with "--" is left in the list
 * and the word "serve" assumed, so "--state a.db" reaches serveCommand whole. No arguments at all,
 * or a word the table lacks, prints the usage lines and gives 2, while a command that throws
 * ServiceError gives 1.
 */
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

#include "servicecall.h"
#include "servicecommands.h"

namespace {
struct Command
{
    const char *name;
    int (*run)(const QStringList &);
    const char *usage;
};

// Both the lookup in main and the usage text walk this table, so a new subcommand needs only a row
// here.
const Command kCommands[] = {
    {"serve", serveCommand, "serve --state FILE [--port N] [--listen 127.0.0.1]  (also without the word serve)"},
    {"init", initCommand, "init --state FILE [--demo] [--picture-key KEY] [--password-rounds N] [--correction-sets FILE]"},
    {"scan", scanCommand, "scan --state FILE --uid N [--nonce TEXT]  (uid 0: a new WeChat author)"},
    {"edit", editCommand, "edit --state FILE --uid N --kind book|chapter|volume|outline|memo --id N --set FIELD=TEXT..."},
    {"show", showCommand, "show --state FILE [--uid N]"},
    {"fault", faultCommand,
     "fault --state FILE (--clear | --path PATH|* --kind stall|trickle|malformed|code|once|lost|refuse|none "
     "[--code N] [--count N] [--ms N])"},
    {"offer", offerCommand,
     "offer --state FILE --version-code N --name TEXT --url URL [--log TEXT] [--os TEXT] [--channel TEXT] [--forced] "
     "[--package FILE --signature FILE]"},
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: quillory-service COMMAND ...\n";
    for (const Command &command : kCommands)
        err << "  quillory-service " << command.usage << '\n';
    return 2;
}
}

int main(int argc, char *argv[])
{
    // Must exist before a command runs: serveCommand enters this object's event loop.
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    // Without a command word the program serves.
    const QString name = arguments.first().startsWith(QLatin1String("--")) ? QStringLiteral("serve")
                                                                            : arguments.takeFirst();
    for (const Command &command : kCommands) {
        if (name != QLatin1String(command.name))
            continue;
        try {
            return command.run(arguments);
        } catch (const ServiceError &error) {
            QTextStream(stderr) << "quillory-service: " << error.msg << '\n';
            return 1;
        }
    }
    return usage();
}
