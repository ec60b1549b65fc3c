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
    <name>CColorDialog</name>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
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
    <name>Dialog_WritingLock</name>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Lock time: minimum 10 minutes, maximum 24 hours</source>
        <translation>锁定时间最小10分钟，最大24小时</translation>
    </message>
    <message>
        <source>Lock words minimum 1000, maximum 200,000</source>
        <translation>锁定字数最少1000字，最多20万字</translation>
    </message>
</context>
<context>
    <name>Dialog_WritingSettings</name>
    <message>
        <source>Writing Settings</source>
        <translation>写作设置</translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation>选择字体</translation>
    </message>
    <message>
        <source>Fonts (*.ttf *.otf)</source>
        <translation>字体文件 (*.ttf *.otf)</translation>
    </message>
    <message>
        <source>A font named %1 is already imported</source>
        <translation>已导入名为%1的字体</translation>
    </message>
    <message>
        <source>The font could not be imported</source>
        <translation>字体导入失败</translation>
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
