<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_UpdateOnline</name>
    <message>
        <source>Update</source>
        <translation>版本更新</translation>
    </message>
    <message>
        <source>write not permission</source>
        <translation>没有写入权限，无法保存更新包</translation>
    </message>
    <message>
        <source>The update address names no package that can be stored.</source>
        <translation>更新地址中的文件名无效，无法保存更新包。</translation>
    </message>
    <message>
        <source>The update could not be downloaded. Check the network and try again later.</source>
        <translation>更新包下载失败，请检查网络后稍后再试。</translation>
    </message>
    <message>
        <source>The update&apos;s signature could not be downloaded, so the update was not run.</source>
        <translation>无法下载更新包的签名，更新未运行。</translation>
    </message>
    <message>
        <source>No key to check updates with is configured, so the update was not run.</source>
        <translation>未配置用于校验更新的密钥，更新未运行。</translation>
    </message>
    <message>
        <source>The signature checker gpgv is not installed, so the update was not run.</source>
        <translation>未安装签名校验程序 gpgv，更新未运行。</translation>
    </message>
    <message>
        <source>The update is not signed by the publisher, so it was not run.</source>
        <translation>更新包没有发布者的有效签名，未运行。</translation>
    </message>
    <message>
        <source>The update could not be started.</source>
        <translation>更新包无法启动。</translation>
    </message>
</context>
</TS>
