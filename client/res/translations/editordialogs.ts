<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_Remuneration</name>
    <message>
        <source>Remuneration</source>
        <translation>稿费设置</translation>
    </message>
</context>
<context>
    <name>Dialog_Reboot</name>
    <message>
        <source>Reboot</source>
        <translation>关机选项</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>The pay rate could not be saved</source>
        <translation>稿费设置保存失败</translation>
    </message>
</context>
</TS>
