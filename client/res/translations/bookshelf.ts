<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Bookshelf</name>
    <message>
        <source>Quillory Writing</source>
        <translation>羽笺写作</translation>
    </message>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
</context>
<context>
    <name>Widget_Bookshelf_Content</name>
    <message>
        <source>The page could not be opened. Please try again later.</source>
        <translation>页面无法打开，请稍后再试。</translation>
    </message>
</context>
<context>
    <name>Widget_BookShelfList</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Book Recycle</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>Failed to add book</source>
        <translation>作品创建失败</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure to delete %1?</source>
        <translation>确定要删除《%1》吗？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Failed to delete book</source>
        <translation>作品删除失败</translation>
    </message>
    <message>
        <source>importing book</source>
        <translation>正在导入作品，请稍候</translation>
    </message>
</context>
<context>
    <name>Dialog_CreateBook</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please enter book name</source>
        <translation>请输入作品名称</translation>
    </message>
    <message>
        <source>Create Book</source>
        <translation>创建作品</translation>
    </message>
    <message>
        <source>Book Name</source>
        <translation>作品名称</translation>
    </message>
    <message>
        <source>系统封面</source>
        <translation>系统封面</translation>
    </message>
    <message>
        <source>自定义封面</source>
        <translation>自定义封面</translation>
    </message>
    <message>
        <source>上传图片</source>
        <translation>上传图片</translation>
    </message>
    <message>
        <source>The cover could not be uploaded. Crop the picture again or choose a system cover.</source>
        <translation>封面上传失败，请重新裁剪图片或选择系统封面。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>CBookListDelegate</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>BookInfo</source>
        <translation>作品信息</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>大纲</translation>
    </message>
    <message>
        <source>BookExport</source>
        <translation>导出作品</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>新建作品</translation>
    </message>
    <message>
        <source>Create Outline</source>
        <translation>新建大纲</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入作品</translation>
    </message>
    <message>
        <source>Synchronous</source>
        <translation>同步中</translation>
    </message>
    <message>
        <source>Importing</source>
        <translation>导入中</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>字</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Please select the cover image</source>
        <translation>请选择封面图片</translation>
    </message>
</context>
<context>
    <name>Widget_Bookshelf_Top</name>
    <message>
        <source>Synchronous success</source>
        <translation>同步成功</translation>
    </message>
    <message>
        <source>Synchronization failure</source>
        <translation>同步失败</translation>
    </message>
</context>
</TS>
