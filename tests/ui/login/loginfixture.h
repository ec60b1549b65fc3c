#ifndef LOGINFIXTURE_H
#define LOGINFIXTURE_H

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "common/cappsettings.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "remote/corvanehttp.h"
#include "statefulwritingservice.h"
#include "testenvironment.h"
#include "ui/login/dialog_loginmain.h"

// The sign-in dialog against the local writing service in its stateful mode
// and a real database, both sides holding the same picture-code key.
class LoginFixture
{
public:
    static inline const QString kPictureKey = QStringLiteral("QuilloryTestKey1");

    // Once per suite, before the API client first reads its address.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        service = std::make_unique<StatefulWritingService>(m_dir.filePath(QStringLiteral("state.db")));
        if (!service->isStateOpen() || !service->isListening())
            return false;
        // Few digest rounds: sign-ins must answer within the client's transfer
        // time-out also under the sanitizers.
        service->withState([](ServiceState &state) {
            state.setSetting(QStringLiteral("picture_code_key"), kPictureKey);
            state.setSetting(QStringLiteral("password_rounds"), QStringLiteral("1000"));
        });
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), service->baseUrl());
        setClientKey(kPictureKey);
        if (!COrvaneDb::instance()->init() || !CJobManager::instance())
            return false;
        QObject::connect(COrvaneHttp::instance(), &COrvaneHttp::sigJobRequestSent, &m_context,
                         [this](const T_Http_Custom &) { ++m_sent; });
        QObject::connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &m_context,
                         [this](QNetworkReply *) { ++m_answered; });
        return true;
    }

    // Runs the events until every asynchronous request of a sign-in has been
    // answered and routed, as before a real restart.
    bool settle() { return QTest::qWaitFor([this] { return m_answered >= m_sent; }, 10000); }

    static void setClientKey(const QString &key)
    {
        CAppSettings settings;
        settings.setPictureCodeKey(key);
        settings.sync();
    }

    // The newest SMS code the service sent to the phone, read from its log.
    QString smsCodeFor(const QString &phone) const
    {
        const QRegularExpression line(QStringLiteral("^SMS code for %1: (\\d+)$").arg(phone));
        const QStringList lines = service->logLines();
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            const QRegularExpressionMatch match = line.match(*it);
            if (match.hasMatch())
                return match.captured(1);
        }
        return QString();
    }

    qint64 createAccount(const QString &phone, const QString &password)
    {
        qint64 uid = 0;
        service->withState([&](ServiceState &state) { uid = state.createAccount(phone, password, phone); });
        return uid;
    }

    template <typename T>
    static T *child(QWidget *page, const char *name)
    {
        return page->findChild<T *>(QLatin1String(name));
    }

    // Replaces the field's text by typing, as the author would.
    static void type(QWidget *page, const char *field, const QString &text)
    {
        auto *edit = child<QLineEdit>(page, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static QString text(QWidget *page, const char *field)
    {
        if (auto *edit = child<QLineEdit>(page, field))
            return edit->text();
        return child<QLabel>(page, field)->text();
    }

    static bool enabled(QWidget *page, const char *button) { return child<QPushButton>(page, button)->isEnabled(); }

    static void click(QWidget *page, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(page, button), Qt::LeftButton);
    }

    static QWidget *page(Dialog_LoginMain &dialog, int index)
    {
        return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->widget(index);
    }

    static QWidget *currentPage(Dialog_LoginMain &dialog)
    {
        return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget();
    }

    std::unique_ptr<StatefulWritingService> service;

private:
    QTemporaryDir m_dir;
    QObject m_context;
    int m_sent = 0;
    int m_answered = 0;
};

#endif
