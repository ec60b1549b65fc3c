/*
 * Shows a chapter's local and cloud texts side by side and hands back the one the author picks.
 * setMergeChapter sends the request and returns at once; the text comes later through CUiManager's
 * signal to onConflictContent, which fills both views and enables the buttons. A button then goes
 * through choose, which keeps the text for mergedText() and accepts the dialog. Until the answer
 * arrives, showNotice keeps both buttons disabled, and m_received guards the same rule inside
 * choose.
 */
#include "ui/creation/mergeconflictdlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/jobtypes.h"
#include "manager/cbookjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kTitleHeight = 46;
constexpr int kViewWidth = 456;
constexpr int kViewHeight = 480;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 26;
constexpr int kSwatchSize = 8;
// The pages' font size, line height, first-line indent and margin.
constexpr int kPageFontSize = 16;
constexpr int kPageLineHeight = 24;
constexpr int kPageIndent = 24;
constexpr int kPageMargin = 20;
}

MergeConflictDlg::MergeConflictDlg(QWidget *parent)
    : QDialog(parent)
{
    // Read before any page is built, because scaled() multiplies by it.
    m_scale = DPIAdapter::instance()->scale();
    buildForm();
    DPIAdapter::instance()->scaleWidget(m_background);
    m_bookJobs = CBookJobManager::instance();
    m_ui = CUiManager::instance();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(m_background, kShadowBlur);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("Merge Chapter diff"));
    showNotice(tr("Fetching the cloud version of this chapter…"));

    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    // The lambdas read the members when clicked, not now, so they pass on the texts the answer has
    // stored by then.
    connect(m_useLocal, &QPushButton::clicked, this, [this] { choose(m_localText); });
    connect(m_useServer, &QPushButton::clicked, this, [this] { choose(m_cloudText); });
    connect(m_ui, &CUiManager::sig_ChapterConflictContent, this, &MergeConflictDlg::onConflictContent);
}

MergeConflictDlg::~MergeConflictDlg() = default;

bool MergeConflictDlg::setMergeChapter(T_Book *book, T_Chapter *chapter)
{
    // Stored before the request goes out, since onConflictContent compares each answer with it.
    // With a null chapter no answer can match, and the buttons stay disabled.
    m_chapter = chapter;
    if (!book || !chapter) {
        showNotice(tr("The cloud version of this chapter cannot be fetched."));
        return false;
    }
    qDebug() << "mmmmmmmmmmmmmerge" << chapter->chapterId;
    TC_Chapter_Query request;
    request.custom.bookId = book->bookId;
    request.custom.chapterId = chapter->chapterId;
    request.custom.jobType = WriteJob_ChapterContent;
    request.bookId = book->bookId;
    request.chapterId = chapter->chapterId;
    // True means only that the request was taken on. The views keep the fetching notice until the
    // signal brings the text.
    if (m_bookJobs->chapter_info(request))
        return true;
    showNotice(tr("The cloud version of this chapter cannot be fetched."));
    return false;
}

void MergeConflictDlg::onConflictContent(T_Chapter *chapter, const QString &content)
{
    // Only this dialog's chapter: another chapter's cloud text must never
    // become this chapter's choice.
    if (!chapter || chapter != m_chapter)
        return;
    // The local text is copied when the answer arrives, so the author's choice is the text that
    // was compared, even if the chapter is edited afterwards.
    m_localText = chapter->content;
    m_cloudText = content;
    m_received = true;
    QString cloudPage;
    // The page sizes are scaled by hand because the pages are made after the constructor's
    // scaleWidget call.
    CUiManager::textToHtml(m_cloudText, cloudPage, scaled(kPageFontSize), scaled(kPageLineHeight),
                           scaled(kPageIndent), scaled(kPageMargin));
    QString diffPage;
    // The cloud text goes first and the local one second, in keeping with the legend: local
    // compared with cloud, blue for additions and red for deletions. Swapping them would turn the
    // comparison round.
    CUiManager::markupToHtml(CUiManager::diffMarkup(m_cloudText, m_localText), diffPage, scaled(kPageFontSize),
                             scaled(kPageLineHeight), scaled(kPageIndent), scaled(kPageMargin));
    m_serverView->setHtml(cloudPage);
    m_localView->setHtml(diffPage);
    m_useLocal->setEnabled(true);
    m_useServer->setEnabled(true);
}

// Ends the dialog with one whole version. The test is on m_received, not on the text, because an
// empty chapter is a valid choice and must differ from an answer that has not come yet.
void MergeConflictDlg::choose(const QString &text)
{
    if (!m_received)
        return;
    m_mergedText = text;
    accept();
}

// Until the cloud version is here there is nothing to choose between.
void MergeConflictDlg::showNotice(const QString &notice)
{
    m_localView->setPlainText(notice);
    m_serverView->setPlainText(notice);
    m_useLocal->setEnabled(false);
    m_useServer->setEnabled(false);
}

int MergeConflictDlg::scaled(int size) const
{
    // The cast drops the fraction instead of rounding: at a scale of 1.3 a size of 16 gives 20.8
    // and becomes 20.
    return int(size * m_scale);
}

// Creates the widgets only; the constructor connects them afterwards. Before scaling, two views of
// 456, the gap of 10 and the side margins of 20 take 962 of the window's width of 1000.
void MergeConflictDlg::buildForm()
{
    setObjectName(QStringLiteral("MergeConflictDlg"));
    setFixedSize(1000, 680);
    CFramedForm form(this, QStringLiteral("MergeConflictBg"));
    m_background = form.background();
    auto *column = form.column();
    m_titleBar = form.addTitleBar(kTitleHeight);
    auto *content = new QWidget(m_background);
    content->setObjectName(QStringLiteral("widgetContent"));
    column->addWidget(content);

    auto *main = new QVBoxLayout(content);
    main->setSpacing(20);
    main->setContentsMargins(20, 20, 20, 20);
    auto *views = new QHBoxLayout;
    views->setSpacing(10);
    m_localView = new QTextEdit(content);
    m_localView->setObjectName(QStringLiteral("textEditLocal"));
    m_serverView = new QTextEdit(content);
    m_serverView->setObjectName(QStringLiteral("textEditServer"));
    // The order of this list is the order on screen: local on the left, cloud on the right.
    const QList<QPair<QLabel *, QTextEdit *>> columns{
        {addLabel(content, "label_2", QStringLiteral("本地版本")), m_localView},
        {addLabel(content, "label", QStringLiteral("云端版本")), m_serverView}};
    for (const auto &pair : columns) {
        auto *box = new QVBoxLayout;
        box->setSpacing(10);
        pair.second->setFixedSize(kViewWidth, kViewHeight);
        // Typing here could have no effect on the result: choose takes the stored strings, not the
        // contents of the views, and the local view holds marked-up text.
        pair.second->setReadOnly(true);
        box->addWidget(pair.first);
        box->addWidget(pair.second);
        views->addLayout(box);
    }
    main->addLayout(views);

    auto *legend = new QHBoxLayout;
    legend->setSpacing(20);
    legend->addWidget(addLabel(content, "label_3", QStringLiteral("本地对比云端:")));
    // Each entry holds the square's object name, then the caption's object name and text. The
    // square is an empty label whose colour is not set here, so its object name is what a style
    // rule has to match.
    const QList<QPair<const char *, QPair<const char *, QString>>> swatches{
        {"labelBlue", {"label_4", QStringLiteral("蓝色代表增加")}},
        {"labelRed", {"label_6", QStringLiteral("红色代表删除")}}};
    for (const auto &swatch : swatches) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(2);
        QLabel *colour = addLabel(content, swatch.first, QString());
        colour->setFixedSize(kSwatchSize, kSwatchSize);
        pair->addWidget(colour);
        pair->addWidget(addLabel(content, swatch.second.first, swatch.second.second));
        legend->addLayout(pair);
    }
    legend->addStretch();
    m_useLocal = addButton(content, "btnUseLocal", QStringLiteral("使用本地版本"));
    m_useServer = addButton(content, "btnUseServer", QStringLiteral("使用云端版本"));
    legend->addWidget(m_useLocal);
    legend->addWidget(m_useServer);
    main->addLayout(legend);
}

QLabel *MergeConflictDlg::addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton *MergeConflictDlg::addButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from choosing a version by way of an auto-default button.
    button->setAutoDefault(false);
    return button;
}
