#ifndef LOCALAUTHOR_H
#define LOCALAUTHOR_H

// An author of the local writing service, signed in as the program is after
// a sign-in: the service listening, the client pointed at it, the local
// database open, the job manager made and the token in the API client.

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "../remote/localservice_client.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "remote/corvanehttp.h"
#include "statefulwritingservice.h"
#include "testenvironment.h"

struct LocalAuthor
{
    QTemporaryDir dir;
    std::unique_ptr<StatefulWritingService> service;
    QString token;
    qint64 uid = 0;

    // False when any step fails.
    bool signIn(const QString &phone, const QString &password)
    {
        if (!dir.isValid())
            return false;
        service.reset(new StatefulWritingService(dir.filePath(QStringLiteral("state.db"))));
        if (!service->isListening())
            return false;
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), service->baseUrl());
        // Few digest rounds: the sign-in must answer in time under the sanitizers too.
        service->withState([&](ServiceState &state) {
            state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000"));
            uid = state.createAccount(phone, password, phone);
        });
        token = LocalServiceClient(service->baseUrl()).login(phone, password);
        if (token.isEmpty() || !COrvaneDb::instance()->init())
            return false;
        CJobManager::instance();
        COrvaneHttp::instance()->setToken(token);
        return true;
    }
};

#endif
