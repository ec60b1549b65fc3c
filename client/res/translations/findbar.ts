<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_Search</name>
    <message>
        <source>Search/Replace</source>
        <translation>查找/替换</translation>
    </message>
    <message>
        <source>Please enter your search</source>
        <translation>请输入查找内容</translation>
    </message>
    <message>
        <source>Please enter a replacement</source>
        <translation>请输入替换内容</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>replace all</source>
        <translation>替换全部</translation>
    </message>
    <message>
        <source>repalce all are sure</source>
        <translation>你确定将所有 %1 替换为 %2 吗？</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>no</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>null</source>
        <translation>空</translation>
    </message>
    <message>
        <source>The suggestion is out of date</source>
        <translation>该建议已过期</translation>
    </message>
</context>
</TS>
