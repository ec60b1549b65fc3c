/*
 * Turns nested Category literals into the store's category records and puts them in the public
 * manager's cateData. categoryItems builds one level and calls itself for the children,
 * categoryTree wraps the top level for a channel, and setCategoryTree fills or empties both
 * channels.
 */
#ifndef CATEGORYTREE_H
#define CATEGORYTREE_H

// The book categories of the store as the system data gives them: the
// local writing service's own tree for both channels, or none.

#include <QList>
#include <QString>

#include <memory>

#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"

namespace categorytree {

// Written as nested braces in the order id, name, children, so the order of the fields matters. An
// empty children list makes a leaf and ends the recursion.
struct Category
{
    int id;
    QString name;
    QList<Category> children;
};

// Each record points to the one above it by id; at the top level that is the channel number. In
// the male tree Adventure (101) gets fId 1 and Sea (111) gets fId 101.
inline CateItemArray categoryItems(const QList<Category> &categories, int parent)
{
    CateItemArray items = newCateItems(categories.size());
    for (int i = 0; i < categories.size(); ++i) {
        T_Books_CateItem &item = items[i];
        item.cateId = categories.at(i).id;
        item.fId = parent;
        item.cateName = categories.at(i).name;
        item.childCount = categories.at(i).children.size();
        item.children = categoryItems(categories.at(i).children, item.cateId);
    }
    return items;
}

inline std::shared_ptr<TS_Books_CateList> categoryTree(const QList<Category> &top, int channel)
{
    auto tree = std::make_shared<TS_Books_CateList>();
    // Counts the top level only: 2 for the male tree, whose 111 and 112 are counted in the
    // childCount of 101.
    tree->count = top.size();
    tree->items = categoryItems(top, channel);
    return tree;
}

// The local service's own tree, so that its first-level ids agree.
inline void setCategoryTree(bool present)
{
    TS_Books_GetCate &categories = CPublicManager::instance()->cateData;
    if (!present) {
        categories.male.reset();
        categories.female.reset();
        return;
    }
    categories.male = categoryTree({{101, QStringLiteral("Adventure"), {{111, QStringLiteral("Sea"), {}},
                                                                         {112, QStringLiteral("Mountains"), {}}}},
                                    {102, QStringLiteral("Science fiction"), {}}},
                                   1);
    categories.female = categoryTree({{201, QStringLiteral("Romance"), {{211, QStringLiteral("Modern"), {}},
                                                                         {212, QStringLiteral("Historical"), {}}}},
                                      {202, QStringLiteral("Fantasy"), {}}},
                                     2);
}

}  // namespace categorytree

#endif
