<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_LoginMain</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Cannot reach the writing service. Check the network and try again.</source>
        <translation>无法连接写作服务，请检查网络后重试。</translation>
    </message>
    <message>
        <source>Your sign-in has expired. Please sign in again.</source>
        <translation>登录已过期，请重新登录。</translation>
    </message>
</context>
<context>
    <name>CTimerButton</name>
    <message>
        <source>Send Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>%1s after</source>
        <translation>%1秒后重新获取</translation>
    </message>
</context>
<context>
    <name>Widget_Login</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Please enter account</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Forget Pwd</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册账号</translation>
    </message>
    <message>
        <source>Other login methods</source>
        <translation>其他登录方式</translation>
    </message>
</context>
<context>
    <name>Widget_Register</name>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>立即注册</translation>
    </message>
    <message>
        <source>Consent</source>
        <translation>我已阅读并同意</translation>
    </message>
    <message>
        <source>User Agreement</source>
        <translation>《用户协议》</translation>
    </message>
    <message>
        <source>Registration Successful</source>
        <translation>注册成功</translation>
    </message>
</context>
<context>
    <name>Widget_ForgetPwd</name>
    <message>
        <source>ForgetPwd</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>重置密码</translation>
    </message>
    <message>
        <source>Free Registration</source>
        <translation>免费注册</translation>
    </message>
    <message>
        <source>Password reset Successful</source>
        <translation>密码重置成功</translation>
    </message>
</context>
<context>
    <name>Widget_SmsCodePage</name>
    <message>
        <source>Please enter account</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Please Enter Verify Code</source>
        <translation>请输入短信验证码</translation>
    </message>
    <message>
        <source>Get Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Please enter 8-16 bit password</source>
        <translation>请输入8-16位密码</translation>
    </message>
    <message>
        <source>Please enter 8-16 bit password again</source>
        <translation>请再次输入8-16位密码</translation>
    </message>
    <message>
        <source>GotoLogin</source>
        <translation>返回登录</translation>
    </message>
    <message>
        <source>No picture-code key is configured, so the picture code cannot be shown.</source>
        <translation>未配置图片验证码密钥，无法显示图片验证码。</translation>
    </message>
    <message>
        <source>The picture code cannot be read. Click the picture for a new one.</source>
        <translation>图片验证码无法识别，请点击图片换一张。</translation>
    </message>
    <message>
        <source>The two passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
</context>
<context>
    <name>Widget_WeChatLogin</name>
    <message>
        <source>WeChat Login</source>
        <translation>微信登录</translation>
    </message>
    <message>
        <source>The QR code cannot be shown.</source>
        <translation>无法显示二维码。</translation>
    </message>
</context>
<context>
    <name>Widget_BindWechat</name>
    <message>
        <source>Bind PhoneNumber</source>
        <translation>绑定手机号</translation>
    </message>
    <message>
        <source>Please enter account</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Please Enter Verify Code</source>
        <translation>请输入短信验证码</translation>
    </message>
    <message>
        <source>Get Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Bind</source>
        <translation>绑定</translation>
    </message>
</context>
</TS>
