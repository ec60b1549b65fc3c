<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TextReaderWidget</name>
    <message>
        <source>Form</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>Reading aloud is not available: no speech engine was found.</source>
        <translation>无法朗读：未找到语音引擎。</translation>
    </message>
</context>
</TS>
