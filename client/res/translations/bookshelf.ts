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
</context>
<context>
    <name>Dialog_CreateBook</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
