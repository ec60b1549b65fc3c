<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MergeConflictDlg</name>
    <message>
        <source>Merge Chapter diff</source>
        <translation>冲突解决</translation>
    </message>
    <message>
        <source>Fetching the cloud version of this chapter…</source>
        <translation>正在获取本章的云端版本……</translation>
    </message>
    <message>
        <source>The cloud version of this chapter cannot be fetched.</source>
        <translation>无法获取本章的云端版本。</translation>
    </message>
</context>
<context>
    <name>Widget_Creation</name>
    <message>
        <source>The chosen version could not be saved; the conflict stays</source>
        <translation>所选版本未能保存，冲突仍未解决</translation>
    </message>
</context>
</TS>
