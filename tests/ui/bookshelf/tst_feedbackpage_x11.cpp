#include "testmain.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineView>

#include <memory>

#include <csignal>

#include "manager/cpublicmanager.h"
#include "ui/bookshelf/widget_bookshelf_content.h"

// The feedback page under a real web view: a page of the configured site
// receives the theme, the author's token, 1 and the version name; a page of
// another origin receives nothing.

namespace {
const QString kToken = QStringLiteral("tok'en\"1");
const QString kVersion = QStringLiteral("2.0 'beta'");

// Serves one page to every request; its getTheme writes what it received
// into the title, where the test reads it.
class PageServer : public QTcpServer
{
public:
    explicit PageServer(const QByteArray &title)
        : m_title(title)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        listen(QHostAddress::LocalHost);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    void answer(QTcpSocket *socket)
    {
        socket->readAll();
        const QByteArray body = "<html><head><title>" + m_title
            + "</title><script>function getTheme(a,b,c,d){document.title=JSON.stringify([a,b,c,d]);}"
              "</script></head><body>feedback</body></html>";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QByteArray m_title;
};
}

class TestFeedbackPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void siteReceivesTheTheme();
    void otherOriginReceivesNothing();
    void endedPageProcessShowsAMessage();

private:
    std::unique_ptr<PageServer> m_site;
    std::unique_ptr<PageServer> m_other;
};

void TestFeedbackPage::initTestCase()
{
    m_site = std::make_unique<PageServer>("site");
    m_other = std::make_unique<PageServer>("other");
    QVERIFY(m_site->isListening() && m_other->isListening());
    TestEnvironment::instance().setSetting(QStringLiteral("feedbackSite"), m_site->baseUrl());
    CPublicManager::instance()->authorInfo.token = kToken;
    CPublicManager::instance()->updateVersionName = kVersion;
}

// The page area shown with its feedback page.
QWebEngineView *showFeedback(Widget_Bookshelf_Content &content)
{
    content.resize(600, 400);
    content.show();
    content.showPage(4);
    return content.feedbackView();
}

void TestFeedbackPage::siteReceivesTheTheme()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showFeedback(content);
    QVERIFY(view);
    QCOMPARE(content.pages()->currentWidget(), view);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("[0,\"tok'en\\\"1\",1,\"2.0 'beta'\"]"), 20000);
    QCOMPARE(view->url().toString(), m_site->baseUrl() + QStringLiteral("/feedback"));
}

void TestFeedbackPage::otherOriginReceivesNothing()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showFeedback(content);
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1Char('[')), 20000);
    view->load(QUrl(m_other->baseUrl() + QStringLiteral("/elsewhere")));
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("other"), 20000);
    content.showPage(4);
    content.changeSkin();
    QTest::qWait(500);
    QCOMPARE(view->title(), QStringLiteral("other"));
}

// The page's process ends under the author's eyes: a message stands in its
// place, and the next visit of the page loads it again.
void TestFeedbackPage::endedPageProcessShowsAMessage()
{
    Widget_Bookshelf_Content content;
    QWebEngineView *view = showFeedback(content);
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1Char('[')), 20000);
    const qint64 pid = view->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(content.pages()->currentWidget() != view, 20000);
    auto *message = qobject_cast<QLabel *>(content.pages()->currentWidget());
    QVERIFY(message);
    QCOMPARE(message->text(), QStringLiteral("The page could not be opened. Please try again later."));

    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    content.showPage(4);
    QCOMPARE(content.pages()->currentWidget(), view);
    QVERIFY(loaded.wait(20000));
    QVERIFY(loaded.first().first().toBool());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("[0,\"tok'en\\\"1\",1,\"2.0 'beta'\"]"), 20000);
}

int main(int argc, char *argv[])
{
    // Test processes may run as root, where the browser's sandbox refuses to start.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QUILLORY_TEST_RUN(TestFeedbackPage, argc, argv)
}

#include "tst_feedbackpage_x11.moc"
