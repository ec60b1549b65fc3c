/*
 * Keeps the bookshelf's pages in one stacked widget and hands the two web pages their data.
 * showPage is the way in: the grid exists from the start, while the statistics and feedback pages
 * are built on their first visit and kept for later ones. Theme and account data are sent again on
 * each visit, so changeSkin needs to serve only the page in front. The feedback page gets its data
 * by script, once it has loaded and only on the configured site.
 */
#include "ui/bookshelf/widget_bookshelf_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/bookshelf/widget_personaldata.h"
#include "ui/bookshelf/widget_setting.h"

namespace {
// These numbers are not stack indexes: pages enter the stack in the order of their first visit, so
// the code switches by widget pointer.
constexpr int kGridPage = 1;
constexpr int kSettingsPage = 2;
constexpr int kStatisticsPage = 3;
constexpr int kFeedbackPage = 4;

// A text as a JavaScript literal: the JSON form of a one-element array
// without its brackets, so quotes and line breaks stay inside the string.
QString scriptLiteral(const QString &text)
{
    // For the text a"b the array is ["a\"b"]; dropping its first and last byte leaves "a\"b",
    // quotes included.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as -1 on both sides, so an address that spells out its port differs
    // from one that omits it. Empty addresses are invalid and match nothing.
    return a.isValid() && b.isValid() && a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(-1) == b.port(-1);
}
}

Widget_Bookshelf_Content::Widget_Bookshelf_Content(QWidget *parent)
    : QWidget(parent)
    , m_store(CPublicManager::instance())
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Content"));
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("widget_bookshelf_content"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(area);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget(area);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_pages);
    m_bookList = new Widget_BookShelfList(m_pages);
    m_pages->addWidget(m_bookList);
    // The settings dialog is a child of the stack but not one of its pages; showPage runs it with
    // exec.
    m_setting = new Widget_Setting(m_pages);

    // Without a configured address there is no hidden view, and hiddenView() returns null.
    const QString hiddenPage = CAppSettings().hiddenWebPageUrl();
    if (!hiddenPage.isEmpty()) {
        m_hiddenView = new QWebEngineView(this);
        m_hiddenView->hide();
        m_hiddenView->load(QUrl(hiddenPage));
    }
}

Widget_Bookshelf_Content::~Widget_Bookshelf_Content() = default;

int Widget_Bookshelf_Content::skinKind(int style)
{
    return CUiManager::skinKindOf(style);
}

QString Widget_Bookshelf_Content::feedbackScript(int skinKind, const QString &token, const QString &versionName)
{
    // Skin 1, token abc and version 2.0 give getTheme(1,"abc",1,"2.0").
    return QStringLiteral("getTheme(%1,%2,%3,%4)")
        .arg(skinKind)
        .arg(scriptLiteral(token))
        .arg(1)
        .arg(scriptLiteral(versionName));
}

void Widget_Bookshelf_Content::showPage(int page)
{
    switch (page) {
    case kGridPage:
        if (m_pages->currentWidget() != m_bookList)
            m_pages->setCurrentWidget(m_bookList);
        break;
    case kStatisticsPage:
        showStatistics();
        break;
    case kFeedbackPage:
        showFeedback();
        break;
    case kSettingsPage:
        // The current page stays; signing out from the dialog takes this
        // area with the bookshelf, so nothing of it is touched afterwards.
        m_setting->exec();
        return;
    default:
        return;
    }
    // Only the three real pages get here, so currentPage() keeps its value after the settings
    // dialog or an unknown number.
    m_page = page;
}

void Widget_Bookshelf_Content::showFeedback()
{
    if (m_feedback) {
        // A failed page is loaded anew and gets its script from loadFinished. A living page keeps
        // its state and only has the script run again, which brings it the current theme and
        // token.
        if (m_feedbackFailed) {
            m_feedbackFailed = false;
            m_feedback->load(m_feedbackUrl);
        } else {
            loadFeedBack();
        }
        m_pages->setCurrentWidget(m_feedback);
        return;
    }
    m_feedback = new QWebEngineView(m_pages);
    m_feedback->setObjectName(QStringLiteral("feedbackView"));
    m_feedback->setZoomFactor(DPIAdapter::instance()->scale());
    // This fires for later navigations in the view too, not just the first load, so loadFeedBack
    // has to test the origin each time.
    connect(m_feedback, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            loadFeedBack();
    });
    // A page process that fails to start or dies takes nothing but the page.
    connect(m_feedback, &QWebEngineView::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    showFeedbackFailure();
            });
    m_feedbackUrl = QUrl(CAppSettings().feedbackPageUrl());
    // With an empty address the view stays blank, and showsFeedbackSite stays false because the
    // address is invalid.
    if (!m_feedbackUrl.isEmpty())
        m_feedback->load(m_feedbackUrl);
    m_pages->addWidget(m_feedback);
    m_pages->setCurrentWidget(m_feedback);
}

void Widget_Bookshelf_Content::showFeedbackFailure()
{
    m_feedbackFailed = true;
    if (!m_feedbackFailure) {
        m_feedbackFailure = new QLabel(tr("The page could not be opened. Please try again later."), m_pages);
        m_feedbackFailure->setObjectName(QStringLiteral("feedbackFailure"));
        m_feedbackFailure->setAlignment(Qt::AlignCenter);
        m_feedbackFailure->setWordWrap(true);
        m_pages->addWidget(m_feedbackFailure);
    }
    // A page process that ends in the background must not pull the author away from another page;
    // the flag set above is enough for the next visit.
    if (m_pages->currentWidget() == m_feedback)
        m_pages->setCurrentWidget(m_feedbackFailure);
}

bool Widget_Bookshelf_Content::showsFeedbackSite() const
{
    return m_feedback && sameOrigin(m_feedback->url(), m_feedbackUrl);
}

void Widget_Bookshelf_Content::loadFeedBack()
{
    // The token is the author's key to the service: a page of any other
    // origin, reached by a link or a redirect, must not receive it.
    if (!showsFeedbackSite())
        return;
    const QString script = feedbackScript(skinKind(CQssManager::instance()->currentStyle()),
                                          m_store->authorInfo.token, m_store->updateVersionName);
    m_feedback->page()->runJavaScript(script);
}

void Widget_Bookshelf_Content::showStatistics()
{
    if (!m_statistics) {
        m_statistics = new Widget_PersonalData(m_pages);
        m_pages->addWidget(m_statistics);
    }
    loadStatistics();
    m_pages->setCurrentWidget(m_statistics);
}

QString Widget_Bookshelf_Content::statisticsPageUrl()
{
    return QUrl::fromLocalFile(appDirPath() + QStringLiteral("/data/h5/statistics.html")).toString();
}

void Widget_Bookshelf_Content::loadStatistics()
{
    // The page is missing until its first visit, and that visit loads the data itself.
    if (!m_statistics)
        return;
    QString data;
    CJobManager::instance()->authorCountJson(data);
    m_statistics->loadPersionData(statisticsPageUrl(), CUiManager::instance()->skinKind(), data);
}

void Widget_Bookshelf_Content::changeSkin()
{
    // With the failure label in front neither branch applies; the theme follows with the next
    // successful load.
    if (m_statistics && m_pages->currentWidget() == m_statistics)
        loadStatistics();
    else if (m_feedback && m_pages->currentWidget() == m_feedback)
        loadFeedBack();
}
