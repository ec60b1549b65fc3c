<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Creation</name>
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
    <name>Widget_Creation_Content</name>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>The chapter could not be loaded</source>
        <translation>章节无法打开</translation>
    </message>
    <message>
        <source>The chapter could not be saved</source>
        <translation>章节无法保存</translation>
    </message>
    <message>
        <source>Reach the number of writing words, automatic chapter</source>
        <translation>已达到设定字数，自动新建章节</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Plane1</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Plane3</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>&quot;%1&quot; was deleted on another device; the text typed here is kept in %2</source>
        <translation>“%1”已在其他设备上删除，在此输入的文字保存在 %2</translation>
    </message>
</context>
</TS>
