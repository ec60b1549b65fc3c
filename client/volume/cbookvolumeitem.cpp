#include "volume/cbookvolumeitem.h"

#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"

CBookVolumeItem::CBookVolumeItem(const T_Volume &record)
    : volume(record)
    , m_chapters(new CBookChapterModel(this))
    , m_sorted(new CBookChapterSortModel(this))
{
    m_sorted->setSourceModel(m_chapters);
}

// The proxy goes first, so that it never watches a model being destroyed.
CBookVolumeItem::~CBookVolumeItem()
{
    delete m_sorted;
    delete m_chapters;
}
