#ifndef AUTHORSESSION_H
#define AUTHORSESSION_H

#include <QApplication>
#include <QString>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "dbtestutil.h"
#include "testenvironment.h"
#include "ui/creation/widget_creation.h"

// What the author scenarios of the writing window share: a new author
// signed in with a book of two chapters the service holds, the window the
// window manager made, a chapter's stored text and a long paste.
namespace authorsession {

struct TwoChapterBook
{
    T_Book *book = nullptr;
    T_Chapter *first = nullptr;
    T_Chapter *second = nullptr;
};

// The local service on loopback as the client's service, over the client's
// database; null when it does not listen.
inline std::unique_ptr<StatefulWritingService> startLocalService(const QString &statePath)
{
    std::unique_ptr<StatefulWritingService> service(new StatefulWritingService(statePath));
    if (!service->isListening() || !COrvaneDb::instance()->init())
        return nullptr;
    scenario::useFastPasswords(*service);
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), service->baseUrl());
    CJobManager::instance();
    return service;
}

inline bool signInWithTwoChapters(StatefulWritingService &service, const QString &phone, const QString &bookName,
                                  TwoChapterBook *made)
{
    using namespace scenario;
    if (createAuthor(service, phone) <= 0 || !signIn(phone))
        return false;
    made->book = createBook(bookName);
    if (!made->book || !drainQueue())
        return false;
    made->first = createChapter(made->book, QStringLiteral("chapter one"), 1);
    made->second = createChapter(made->book, QStringLiteral("chapter two"), 2);
    return made->first && made->second && drainQueue() && made->first->chapterId > 0 && made->second->chapterId > 0;
}

inline Widget_Creation *writingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Creation *>(widget))
            return found;
    }
    return nullptr;
}

inline QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

// Ten thousand lines of ten characters.
inline QString longPaste()
{
    QString text;
    text.reserve(100000);
    for (int line = 0; line < 10000; ++line)
        text += QStringLiteral("%1\n").arg(line, 9, 10, QLatin1Char('0'));
    return text;
}

}

#endif
