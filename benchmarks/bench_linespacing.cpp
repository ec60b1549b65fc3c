// setLineSpacing runs whenever a chapter opens: over a chapter of 3,000
// paragraphs (about 200,000 characters) it is set beside one cursor pass
// that sets the same block format on every paragraph, in the same run.

#include <QApplication>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "benchutil.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"

namespace {
constexpr int kParagraphs = 3000;
constexpr int kRounds = 7;
constexpr int kFontSize = 16;
constexpr double kSpacing = 1.5;
constexpr int kWidth = 44;

QString chapterText()
{
    QStringList paragraphs;
    const QString sentence = QStringLiteral("夜色深沉，他推开门，风雪扑面而来。远处传来钟声，");
    for (int i = 0; i < kParagraphs; ++i)
        paragraphs << QStringLiteral("　　") + sentence + sentence + sentence.left(11) + QString::number(i);
    return paragraphs.join(QLatin1Char('\n'));
}

// What setLineSpacing computes once, laid on every block by one cursor.
bool onePass(QTextEdit &edit)
{
    const T_CreationConf &settings = CPublicManager::instance()->userConf.creation;
    QFont font = QApplication::font();
    font.setFamily(settings.fontFamily);
    font.setPointSize(kFontSize);
    const double height = QFontMetricsF(font).height() * kSpacing;
    QTextDocument *document = edit.document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(height, QTextBlockFormat::LineDistanceHeight);
        format.setTopMargin(height * 1.5);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    return true;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    const QString text = chapterText();
    QTextEdit edit;
    edit.resize(900, 700);
    edit.show();
    std::printf("chapter: %d paragraphs, %d characters\n", kParagraphs, int(text.size()));

    // Each round formats a freshly loaded chapter, as opening one does.
    const auto fresh = [&edit, &text] { edit.setPlainText(text); };
    CUiManager::instance();
    const double pass = bench::medianMs(kRounds, [&] {
        fresh();
        return onePass(edit);
    });
    const double load = bench::medianMs(kRounds, [&] {
        fresh();
        return true;
    });
    const double ours = bench::medianMs(kRounds, [&] {
        fresh();
        CUiManager::instance()->setLineSpacing(kFontSize, &edit, kSpacing);
        return edit.document()->blockCount() == kParagraphs;
    });
    // The editor's cursor at the last paragraph, as setLineSpacing leaves it,
    // makes the editor lay out the whole chapter at once.
    const double passAndCursor = bench::medianMs(kRounds, [&] {
        fresh();
        onePass(edit);
        QTextCursor last(edit.document()->lastBlock());
        edit.setTextCursor(last);
        return true;
    });
    bench::report("CUiManager::setLineSpacing (with the load)", ours, kRounds, kWidth, 1);
    bench::report("one cursor pass (with the load)", pass, kRounds, kWidth, 1);
    bench::report("one pass, then the cursor to the end", passAndCursor, kRounds, kWidth, 1);
    bench::report("loading the text alone", load, kRounds, kWidth, 1);
    if (ours > 0 && pass > 0 && pass > load)
        std::printf("%-*s %10.2f (goal: at most 2)\n", kWidth, "ratio setLineSpacing / one pass",
                    (ours - load) / (pass - load));
    if (ours > 0 && passAndCursor > load)
        std::printf("%-*s %10.2f\n", kWidth, "ratio setLineSpacing / pass and cursor move",
                    (ours - load) / (passAndCursor - load));
    return 0;
}
