/*
 * Offers an update, downloads it, checks its signature and starts it. The work is a chain of
 * callbacks: update requests the package, httpFinished the signature, signatureFinished hands both
 * files to the verifier, and verified starts the package and quits the program. A step that goes
 * wrong calls fail, which deletes the stored files and shows the reason with a close button; a
 * package file that cannot be opened closes the dialog instead. One dialog makes one attempt,
 * marked by m_manager being set.
 */
#include "ui/common/dialog_updateonline.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_update.h"
#include "ui/common/bordershadow.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
// With this status a decline quits the program instead of just closing the dialog.
constexpr int kForcedUpdate = 2;
constexpr int kShadowRadius = 5;
constexpr int kTipsMs = 1000;
constexpr int kLogLineGap = 6;
// A download that moves no byte for this long has failed.
constexpr int kTransferTimeoutMs = 30000;
constexpr int kHttpOk = 200;
// What the network thread may hold of the package ahead of its file: a reply
// that buffered the whole package would hand it over in one piece, whose
// write stalls the window for as long as the disk takes.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// The name is joined to a folder to form a path, so a separator or a dot name would point
// somewhere other than a file in that folder.
bool isUnsafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString keyringPath()
{
    const QString keyring = CAppSettings().updateKeyring();
    // A relative setting is taken from appDirPath and an absolute one is kept. An empty one has to
    // stay empty, since joining it would give the folder itself.
    return keyring.isEmpty() ? QString() : QDir(appDirPath()).absoluteFilePath(keyring);
}
}

// The record is borrowed and read again after the download for the signature's address, so it must
// outlive the dialog.
Dialog_UpdateOnline::Dialog_UpdateOnline(const TS_UpdateOnline *info, QWidget *parent)
    : QDialog(parent)
    , m_info(info)
    , m_ui(CUiManager::instance())
    , m_jobs(CJobManager::instance())
{
    buildForm();
    // Binds each on_name_clicked slot to the child with that object name, so it has to run after
    // buildForm and before the buttons are renamed below.
    QMetaObject::connectSlotsByName(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(tr("Update"));
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    // Attached after buildForm, because the frame reads the outer layout's margin once, at this
    // moment.
    CWindowFrame::attach(
        m_background,
        [this] {
            auto *shadow = new BorderShadow(this);
            shadow->setRadius(kShadowRadius);
            shadow->installOn(this);
        },
        [this] { BorderShadow::removeFrom(this); });
    // The names the style sheets know them by, once the slots are bound.
    m_ok->setObjectName(QStringLiteral("btnConfirm"));
    m_must->setObjectName(QStringLiteral("btnConfirm"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_close->setObjectName(QStringLiteral("btn_close_popup"));
    m_close->hide();
    m_downloading->hide();
    showOffer();
    DPIAdapter::instance()->scaleLayout(m_background->layout());
}

Dialog_UpdateOnline::~Dialog_UpdateOnline()
{
    // Aborting a running reply makes it emit finished, so httpFinished still runs, takes the
    // download as incomplete and has fail delete the partial file.
    if (m_reply)
        m_reply->abort();
}

QString Dialog_UpdateOnline::packageNameOf(const QUrl &url)
{
    // Split while still encoded, so an escaped slash stays inside the last segment: a path ending
    // in /a%2Fb gives a%2Fb, which decodes to a/b and is refused, while /setup%201.run gives
    // "setup 1.run".
    const QString segment = url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    return isUnsafeName(name) ? QString() : name;
}

QUrl Dialog_UpdateOnline::signatureUrlOf(const QUrl &url)
{
    QUrl signature = url;
    // The suffix goes on the path alone, so a query stays behind it: /a.run?v=1 becomes
    // /a.run.sig?v=1. Tolerant mode takes the path as already encoded, so its escapes are not
    // encoded a second time.
    signature.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::TolerantMode);
    return signature;
}

QString Dialog_UpdateOnline::progressText(qint64 bytesRead, qint64 totalBytes)
{
    // A megabyte counts as 1000000 bytes here: 1500000 of 3000000 reads 1.5Mb/3.0Mb.
    return QStringLiteral("%1Mb/%2Mb")
        .arg(double(float(bytesRead) / 1000000.0f), 0, 'f', 1)
        .arg(double(float(totalBytes) / 1000000.0f), 0, 'f', 1);
}

void Dialog_UpdateOnline::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape, which would pass by the saving in decline and let a forced
    // update be dismissed.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool Dialog_UpdateOnline::isForced() const { return m_info && m_info->status == kForcedUpdate; }

void Dialog_UpdateOnline::showOffer()
{
    // The casts give the list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget *hidden : {static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_must),
                            static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_progress),
                            static_cast<QWidget *>(m_progressLabel)})
        hidden->hide();
    if (!m_info)
        return;
    m_version->setText(m_info->name);
    m_log->setPlainText(m_info->updateLog);
    // The line spacing belongs to the text's blocks, so it is merged only after setPlainText has
    // made them.
    QTextCursor cursor(m_log->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat gap;
    gap.setLineHeight(kLogLineGap, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(gap);
    if (isForced()) {
        m_must->show();
    } else {
        m_ok->show();
        m_cancel->show();
    }
}

void Dialog_UpdateOnline::showDownload()
{
    for (QWidget *hidden : {static_cast<QWidget *>(m_newVersion), static_cast<QWidget *>(m_log),
                            static_cast<QWidget *>(m_version), static_cast<QWidget *>(m_ok),
                            static_cast<QWidget *>(m_must), static_cast<QWidget *>(m_cancel)})
        hidden->hide();
    m_downloading->show();
    m_progress->show();
    // Reads 0.0Mb/0.0Mb until the first progress report arrives.
    if (m_progressLabel->text().isEmpty())
        m_progressLabel->setText(progressText(0, 0));
    m_progressLabel->show();
}

void Dialog_UpdateOnline::on_updateonline_btnOk_clicked() { startUpdate(); }

void Dialog_UpdateOnline::on_updateonline_btnMust_clicked() { startUpdate(); }

void Dialog_UpdateOnline::on_updateonline_btnCancel_clicked() { decline(); }

// Shown only after a failed update: closing it is a decline.
void Dialog_UpdateOnline::on_btnClose_clicked() { decline(); }

void Dialog_UpdateOnline::decline()
{
    // Saved before anything else, because declining a forced update ends the program.
    m_ui->saveChapter();
    m_jobs->saveUser();
    if (isForced()) {
        QCoreApplication::quit();
        return;
    }
    reject();
}

void Dialog_UpdateOnline::startUpdate()
{
    // Saved before the download, because a successful update quits the program with no further
    // question.
    m_ui->saveChapter();
    m_jobs->saveUser();
    update();
}

// Hides QWidget's repaint method of the same name, so a call to update() inside this class starts
// the download.
void Dialog_UpdateOnline::update()
{
    showDownload();
    // A second call gets no further than showing the download view.
    if (m_manager || !m_info)
        return;
    m_manager = new QNetworkAccessManager(this);
    const QUrl url(m_info->url);
    m_packageName = packageNameOf(url);
    // Both paths are still empty at this point, so fail finds no file to delete.
    if (m_packageName.isEmpty()) {
        fail(tr("The update address names no package that can be stored."));
        return;
    }
    const QString folder = updateDataDir();
    qDebug() << "update dir" << folder;
    m_packagePath = folder + QLatin1Char('/') + m_packageName;
    m_signaturePath = m_packagePath + QStringLiteral(".sig");
    // Removes what an earlier run left, so that no old signature lies beside the new package.
    removeFiles();
    m_file = new QFile(m_packagePath, this);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_ui->showErrorTips(tr("write not permission"), kTipsMs);
        close();
        return;
    }
    m_reply = get(url);
    m_reply->setReadBufferSize(kReadBufferBytes);
    // Connecting after the request loses nothing, since the reply reports through the event loop,
    // which runs on once this method has returned.
    connect(m_reply, &QNetworkReply::readyRead, this, &Dialog_UpdateOnline::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Dialog_UpdateOnline::updateDataReadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &Dialog_UpdateOnline::httpFinished);
}

// Package and signature are both requested here, so a stalled transfer of either ends in finished
// with an error.
QNetworkReply *Dialog_UpdateOnline::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    return m_manager->get(request);
}

void Dialog_UpdateOnline::httpReadyRead()
{
    if (!m_file || !m_file->isOpen())
        return;
    m_file->write(m_reply->readAll());
    m_file->flush();
}

void Dialog_UpdateOnline::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    m_progress->setMaximum(int(totalBytes));
    m_progress->setValue(int(bytesRead));
    m_progressLabel->setText(progressText(bytesRead, totalBytes));
}

// A cut or refused download is never run; the signature comes next.
void Dialog_UpdateOnline::httpFinished()
{
    // Takes what is still in the reply's buffer before the file is judged and closed.
    httpReadyRead();
    // A reply can end without a network error and still not carry the package, so the status must
    // be exactly 200 as well.
    const bool complete = m_reply->error() == QNetworkReply::NoError
                          && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == kHttpOk
                          && m_file->error() == QFileDevice::NoError;
    // The verifier and openPackage use the file by its path, and Linux refuses to run a file that
    // is still open for writing.
    m_file->close();
    // The reply is the sender of the signal being handled, so its deletion waits for the event
    // loop. The null pointer tells the destructor that nothing is left to abort.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!complete) {
        fail(tr("The update could not be downloaded. Check the network and try again later."));
        return;
    }
    QNetworkReply *signature = get(signatureUrlOf(QUrl(m_info->url)));
    // The signature's reply travels in the lambda and not in m_reply, and the dialog as context
    // drops the connection when it is destroyed.
    connect(signature, &QNetworkReply::finished, this, [this, signature] { signatureFinished(signature); });
}

void Dialog_UpdateOnline::signatureFinished(QNetworkReply *reply)
{
    // Takes effect only back in the event loop, so the reply can still be read below and is
    // released on both ways out.
    reply->deleteLater();
    const QByteArray bytes = reply->readAll();
    QFile file(m_signaturePath);
    // Tested from left to right: the file is created only after a good reply, and a short write
    // counts as a failure.
    const bool stored = reply->error() == QNetworkReply::NoError
                        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == kHttpOk
                        && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    // Closing writes out the buffered bytes before the verifier opens the file by name.
    file.close();
    if (!stored) {
        fail(tr("The update's signature could not be downloaded, so the update was not run."));
        return;
    }
    m_verifier = new CPackageVerifier(this);
    connect(m_verifier, &CPackageVerifier::finished, this, &Dialog_UpdateOnline::verified);
    m_verifier->verify(m_packagePath, m_signaturePath, keyringPath());
}

void Dialog_UpdateOnline::verified(CPackageVerifier::Result result)
{
    // Valid alone leaves the switch; the other results end in fail, so their package is neither
    // made executable nor started.
    switch (result) {
    case CPackageVerifier::NoKeyring:
        fail(tr("No key to check updates with is configured, so the update was not run."));
        return;
    case CPackageVerifier::NoChecker:
        fail(tr("The signature checker gpgv is not installed, so the update was not run."));
        return;
    case CPackageVerifier::BadSignature:
        fail(tr("The update is not signed by the publisher, so it was not run."));
        return;
    case CPackageVerifier::Valid:
        break;
    }
    const bool started = openPackage();
    qDebug() << "openPackageResult" << started;
    if (!started) {
        fail(tr("The update could not be started."));
        return;
    }
    // Reached only when the package has started; after a failed start the program keeps running
    // and shows the reason.
    QCoreApplication::quit();
}

// Runs as the author: the package itself asks for more where it needs it.
bool Dialog_UpdateOnline::openPackage()
{
    // A file created by writing a download is not executable on Unix, so the owner's execute bits
    // are added to the permissions it has.
    QFile package(m_packagePath);
    package.setPermissions(package.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // A detached process lives on when this program quits right afterwards.
    return QProcess::startDetached(m_packagePath, {});
}

void Dialog_UpdateOnline::fail(const QString &reason)
{
    qWarning() << "update failed:" << reason;
    // The file is null when the address gave no usable name. It is closed before removal, which
    // some platforms refuse for an open file.
    if (m_file)
        m_file->close();
    removeFiles();
    m_progress->hide();
    // The label that counted megabytes now carries the reason, so it stays while the bar goes.
    m_progressLabel->setText(reason);
    m_progressLabel->show();
    // The other buttons are hidden by now and Escape is ignored, so this button is the user's way
    // out.
    m_close->show();
}

void Dialog_UpdateOnline::removeFiles()
{
    // An empty path means that no package name was accepted yet. A file that does not exist is no
    // error here.
    for (const QString &path : {m_packagePath, m_signaturePath}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

void Dialog_UpdateOnline::buildForm()
{
    setObjectName(QStringLiteral("Dialog_UpdateOnline"));
    setFixedSize(750, 556);
    // The form is a local helper; the widgets and layouts it makes belong to the dialog and stay
    // when it goes.
    CFramedForm form(this, QStringLiteral("updateonline_bg"));
    m_background = form.background();
    auto *column = form.column();
    column->setContentsMargins(40, 0, 30, 30);
    m_close = new QPushButton(m_background);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setFixedSize(20, 20);
    m_close->setCursor(Qt::PointingHandCursor);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 10, 0, 0);
    top->addStretch();
    top->addWidget(m_close);
    column->addLayout(top);

    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    m_picture = new QLabel(m_background);
    m_picture->setObjectName(QStringLiteral("labelPixmap"));
    m_picture->setFixedSize(282, 236);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto *right = new QVBoxLayout;
    right->setSpacing(24);
    right->addStretch();
    m_newVersion = new QLabel(m_background);
    m_newVersion->setObjectName(QStringLiteral("updateonline_lb_pic1"));
    m_newVersion->setFixedSize(126, 24);
    m_downloading = new QLabel(m_background);
    m_downloading->setObjectName(QStringLiteral("updateonline_lb_pic2"));
    m_downloading->setFixedSize(100, 24);
    m_version = new QLabel(m_background);
    m_version->setObjectName(QStringLiteral("updateonline_lb_version"));
    m_version->setFixedHeight(24);
    // Left to itself a QLabel guesses from the content whether it is rich text; this shows the
    // name just as it came.
    m_version->setTextFormat(Qt::PlainText);
    m_log = new QTextBrowser(m_background);
    m_log->setObjectName(QStringLiteral("updateonline_text"));
    m_log->setFixedSize(320, 140);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_progress = new QProgressBar(m_background);
    m_progress->setObjectName(QStringLiteral("updateonline_progressBar"));
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_progressLabel = new QLabel(m_background);
    m_progressLabel->setObjectName(QStringLiteral("updateonline_lbProgress"));
    m_progressLabel->setMinimumHeight(24);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setWordWrap(true);
    m_progressLabel->setTextFormat(Qt::PlainText);
    // The order here is the order from top to bottom. Hidden widgets take no room, so the offer
    // and the download view share one column.
    for (QWidget *widget : {static_cast<QWidget *>(m_newVersion), static_cast<QWidget *>(m_downloading),
                            static_cast<QWidget *>(m_version), static_cast<QWidget *>(m_log),
                            static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_progressLabel)})
        right->addWidget(widget);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_ok = addButton("updateonline_btnOk", QStringLiteral("立即更新"));
    // Same caption as the button before it; showOffer shows one of the two, and this one stands
    // without a cancel button.
    m_must = addButton("updateonline_btnMust", QStringLiteral("立即更新"));
    m_cancel = addButton("updateonline_btnCancel", QStringLiteral("暂不更新"));
    for (QPushButton *button : {m_ok, m_must, m_cancel})
        buttons->addWidget(button);
    right->addLayout(buttons);
    right->addStretch();
    row->addLayout(right, 1);
    column->addLayout(row, 1);
}

// The name must be the middle part of an on_..._clicked slot, or the click is bound to nothing.
QPushButton *Dialog_UpdateOnline::addButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text, m_background);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(96, 32);
    button->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from pressing the button, which QDialog would otherwise do for an auto-default
    // one.
    button->setAutoDefault(false);
    return button;
}
