#include "ui/creation/cparagraphwordcounter.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

#include "common/bookrecords.h"

namespace {
// The marks a document puts where a frame begins and ends.
constexpr ushort kFrameStart = 0xFDD0;
constexpr ushort kFrameEnd = 0xFDD1;

// A block's count; a block that is removed or merged away frees its data,
// which takes its count out of the total.
class BlockWords : public QTextBlockUserData
{
public:
    explicit BlockWords(std::shared_ptr<CParagraphWordCounter::Tally> tally)
        : m_tally(std::move(tally))
    {
    }
    ~BlockWords() override { m_tally->total -= m_count; }

    void set(int count)
    {
        m_tally->total += count - m_count;
        m_count = count;
    }
    bool belongsTo(const CParagraphWordCounter::Tally *tally) const { return m_tally.get() == tally; }

private:
    std::shared_ptr<CParagraphWordCounter::Tally> m_tally;
    int m_count = 0;
};

}

CParagraphWordCounter::CParagraphWordCounter(QTextDocument *document)
    : QObject(document)
    , m_document(document)
    , m_tally(std::make_shared<Tally>())
{
    connect(document, &QTextDocument::contentsChange, this, &CParagraphWordCounter::onContentsChange);
    recount(0, document->characterCount());
}

// The blocks keep their data (and with it the shared tally) until the
// document frees them; what is left of the tally is freed with the last.
CParagraphWordCounter::~CParagraphWordCounter() = default;

int CParagraphWordCounter::total() const
{
    return m_tally->total;
}

// The stored plain text writes a no-break space as a blank and the line and
// paragraph separators (Shift+Enter's among them) and frame marks as line
// breaks; the editor shows them as they are.
int CParagraphWordCounter::countAsStored(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case kFrameStart:
        case kFrameEnd:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return T_Chapter::countWords(text);
}

void CParagraphWordCounter::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved)
    recount(position, position + charsAdded);
}

void CParagraphWordCounter::recount(int from, int to)
{
    QTextBlock block = m_document->findBlock(from);
    if (!block.isValid())
        block = m_document->lastBlock();
    QTextBlock last = m_document->findBlock(to);
    if (!last.isValid())
        last = m_document->lastBlock();
    for (; block.isValid(); block = block.next()) {
        auto *words = dynamic_cast<BlockWords *>(block.userData());
        if (!words || !words->belongsTo(m_tally.get())) {
            words = new BlockWords(m_tally);
            block.setUserData(words);
        }
        words->set(countAsStored(block.text()));
        if (block == last)
            break;
    }
}
