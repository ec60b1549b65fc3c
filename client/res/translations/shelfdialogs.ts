<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookRecycleDelegate</name>
    <message>
        <source>Restore</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>Dialog_BookRecycle</name>
    <message>
        <source>Book Recycle</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>这里还没有内容哦</source>
        <translation>这里还没有内容哦</translation>
    </message>
    <message>
        <source>书籍名称</source>
        <translation>书籍名称</translation>
    </message>
    <message>
        <source>书籍字数</source>
        <translation>书籍字数</translation>
    </message>
    <message>
        <source>删除时间</source>
        <translation>删除时间</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure to delete %1?</source>
        <translation>确定要彻底删除《%1》吗？</translation>
    </message>
    <message>
        <source>Are you sure to restore %1?</source>
        <translation>确定要恢复《%1》吗？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The book could not be deleted</source>
        <translation>书籍删除失败</translation>
    </message>
    <message>
        <source>The book could not be restored</source>
        <translation>书籍恢复失败</translation>
    </message>
</context>
<context>
    <name>Dialog_BookImportRule</name>
    <message>
        <source>Book Import Rule</source>
        <translation>导入规则</translation>
    </message>
    <message>
        <source>1、导入格式仅支持txt</source>
        <translation>1、导入格式仅支持txt</translation>
    </message>
    <message>
        <source>2、书籍正文需要有卷、章进行序号区分；卷</source>
        <translation>2、书籍正文需要有卷、章进行序号区分；卷</translation>
    </message>
    <message>
        <source>和章中间需要有空格分隔；第*卷/篇 第*章/</source>
        <translation>和章中间需要有空格分隔；第*卷/篇 第*章/</translation>
    </message>
    <message>
        <source>节/回 例：</source>
        <translation>节/回 例：</translation>
    </message>
    <message>
        <source>如不符合以上格式，可能会出现以下情况：</source>
        <translation>如不符合以上格式，可能会出现以下情况：</translation>
    </message>
    <message>
        <source>1、导入时没有反应</source>
        <translation>1、导入时没有反应</translation>
    </message>
    <message>
        <source>2、导入后出现乱码</source>
        <translation>2、导入后出现乱码</translation>
    </message>
    <message>
        <source>3、导入后一片空白</source>
        <translation>3、导入后一片空白</translation>
    </message>
    <message>
        <source>4、导入后全部内容归入一个章节</source>
        <translation>4、导入后全部内容归入一个章节</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Dialog_BookInfo</name>
    <message>
        <source>Please enter book name</source>
        <translation>请输入作品名称</translation>
    </message>
    <message>
        <source>Please enter the introduction, 20-500 words</source>
        <translation>请输入作品简介，20-500字</translation>
    </message>
    <message>
        <source>BookInfo</source>
        <translation>作品信息</translation>
    </message>
    <message>
        <source>BookCover</source>
        <translation>选择封面</translation>
    </message>
    <message>
        <source>The cover could not be uploaded; the book keeps its cover.</source>
        <translation>封面上传失败，作品保留原来的封面。</translation>
    </message>
    <message>
        <source>The book could not be saved. Please try again.</source>
        <translation>作品信息保存失败，请重试。</translation>
    </message>
</context>
</TS>
