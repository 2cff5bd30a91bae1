<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AccountCard</name>
    <message>
        <source>访客用户</source>
        <translation>Guest</translation>
    </message>
    <message>
        <source>目前为注销状态</source>
        <translation>Signed out</translation>
    </message>
    <message>
        <source>已登录</source>
        <translation>Signed in</translation>
    </message>
</context>
<context>
    <name>AccountPages</name>
    <message>
        <source>获取验证码</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>获取失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>请输入邮箱</source>
        <translation>Please enter the e-mail</translation>
    </message>
    <message>
        <source> 秒后重试</source>
        <translation> s until retry</translation>
    </message>
    <message>
        <source>两次密码不一致，请确认密码</source>
        <translation>The passwords differ; please confirm the password</translation>
    </message>
    <message>
        <source>用户名/邮箱</source>
        <translation>User name or e-mail</translation>
    </message>
    <message>
        <source>请输入用户名/邮箱</source>
        <translation>Please enter the user name or e-mail</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>我已阅读并接受用户协议</source>
        <translation>I have read and accept the user agreement</translation>
    </message>
    <message>
        <source>用户协议</source>
        <translation>User agreement</translation>
    </message>
    <message>
        <source>此服务器没有提供用户协议页面</source>
        <translation>This server offers no user agreement page</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>更换绑定邮箱</source>
        <translation>Change bound e-mail</translation>
    </message>
    <message>
        <source>登陆失败</source>
        <translation>Sign-in failed</translation>
    </message>
    <message>
        <source>请先阅读并同意用户协议</source>
        <translation>Please read and accept the user agreement first</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Please enter the user name</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>邮箱验证码</source>
        <translation>E-mail code</translation>
    </message>
    <message>
        <source>请输入邮箱验证码</source>
        <translation>Please enter the e-mail code</translation>
    </message>
    <message>
        <source>确认密码</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>请输入确认密码</source>
        <translation>Please confirm the password</translation>
    </message>
    <message>
        <source>注册成功</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>恭喜注册成功！可进行登录</source>
        <translation>Registration succeeded; you can sign in now</translation>
    </message>
    <message>
        <source>注册失败</source>
        <translation>Registration failed</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>密码修改成功，可进行登录</source>
        <translation>The password was changed; you can sign in now</translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation>Change failed</translation>
    </message>
    <message>
        <source>更换新邮箱</source>
        <translation>New e-mail</translation>
    </message>
    <message>
        <source>请输入新邮箱</source>
        <translation>Please enter the new e-mail</translation>
    </message>
    <message>
        <source>请输入新邮箱验证码</source>
        <translation>Please enter the new e-mail&apos;s code</translation>
    </message>
    <message>
        <source>绑定邮箱</source>
        <translation>Bind e-mail</translation>
    </message>
    <message>
        <source>邮箱修改成功，可进行登录</source>
        <translation>The e-mail was changed; you can sign in now</translation>
    </message>
</context>
<context>
    <name>AddCommand</name>
    <message>
        <source>快捷命令</source>
        <translation>Snippets</translation>
    </message>
    <message>
        <source>添加命令</source>
        <translation>Add Snippet</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
</context>
<context>
    <name>AddLogic</name>
    <message>
        <source>参数校验异常</source>
        <translation>Invalid input</translation>
    </message>
    <message>
        <source>请输入IP地址</source>
        <translation>Enter an IP address</translation>
    </message>
    <message>
        <source>端口必须是 1 到 65535 之间的整数</source>
        <translation>The port must be a whole number from 1 to 65535</translation>
    </message>
    <message>
        <source>请选择您的证书</source>
        <translation>Choose your key</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
</context>
<context>
    <name>AddPage</name>
    <message>
        <source>添加主机</source>
        <translation>Add Host</translation>
    </message>
    <message>
        <source>编辑主机</source>
        <translation>Edit Host</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>General</translation>
    </message>
    <message>
        <source>终端设置</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>跳板机</source>
        <translation>Jump Hosts</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
    <message>
        <source>证书管理</source>
        <translation>Keys</translation>
    </message>
</context>
<context>
    <name>AiMessageView</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>The request failed</translation>
    </message>
    <message>
        <source>请求失败：%1</source>
        <translation>The request failed: %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>正在思考…</source>
        <translation>Thinking…</translation>
    </message>
</context>
<context>
    <name>AiPage</name>
    <message>
        <source>无法打开链接</source>
        <translation>Could not open the link</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>没有打开的终端</source>
        <translation>No terminal is open</translation>
    </message>
    <message>
        <source>Linux助手</source>
        <translation>Linux Assistant</translation>
    </message>
    <message>
        <source>请输入您的问题</source>
        <translation>Please enter your question</translation>
    </message>
    <message>
        <source>只发送了第一行</source>
        <translation>Only the first line was sent</translation>
    </message>
    <message>
        <source>命令只以单行发送到终端</source>
        <translation>Commands go to the terminal as a single line</translation>
    </message>
</context>
<context>
    <name>AiState</name>
    <message>
        <source>欢迎使用 Orvane 大模型！我可以帮您解答问题。</source>
        <translation>Welcome to the Orvane large model! I can help you answer questions.</translation>
    </message>
</context>
<context>
    <name>AllCodeSend</name>
    <message>
        <source>批命令</source>
        <translation>Send to All</translation>
    </message>
    <message>
        <source>批命令将发送上述命令至所有活动窗口</source>
        <translation>The command above is sent to every open session</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>AllProcessesDialog</name>
    <message>
        <source>全部进程</source>
        <translation>All Processes</translation>
    </message>
    <message>
        <source>按名称、PID 或用户搜索</source>
        <translation>Search by name, PID or user</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>无法读取进程列表: </source>
        <translation>Cannot read the process list: </translation>
    </message>
    <message>
        <source>共 %1 个进程</source>
        <translation>%1 processes</translation>
    </message>
</context>
<context>
    <name>AssistantClient</name>
    <message>
        <source>网络连接失败</source>
        <translation>The connection failed</translation>
    </message>
    <message>
        <source>服务器返回了错误（HTTP %1）</source>
        <translation>The server answered with an error (HTTP %1)</translation>
    </message>
    <message>
        <source>服务器的回答不是事件流</source>
        <translation>The server&apos;s answer is not an event stream</translation>
    </message>
</context>
<context>
    <name>BasicTab</name>
    <message>
        <source>基本信息</source>
        <translation>General</translation>
    </message>
    <message>
        <source>请选择分组</source>
        <translation>Choose a group</translation>
    </message>
    <message>
        <source>默认分组</source>
        <translation>Default group</translation>
    </message>
    <message>
        <source>分组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>我的服务器</source>
        <translation>My server</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>请输入主机地址</source>
        <translation>Enter the host address</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>验证方式: </source>
        <translation>Authentication: </translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>证书</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>登录用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>登录密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>请选择证书</source>
        <translation>Choose a key</translation>
    </message>
    <message>
        <source>优先使用 ssh-agent 中的密钥</source>
        <translation>Try ssh-agent keys first</translation>
    </message>
    <message>
        <source>设置了 SSH_AUTH_SOCK 时，先用 ssh-agent 中的密钥登录</source>
        <translation>When SSH_AUTH_SOCK is set, log in with the keys in ssh-agent first</translation>
    </message>
    <message>
        <source>转发 ssh-agent</source>
        <translation>Forward ssh-agent</translation>
    </message>
    <message>
        <source>主机上的程序（如 git、ssh）可使用本机 ssh-agent 中的密钥；只对信任的主机开启</source>
        <translation>Programs on the host (such as git or ssh) can use the keys in your ssh-agent; turn on only for hosts you trust</translation>
    </message>
    <message>
        <source>请输入备注</source>
        <translation>Enter a note</translation>
    </message>
    <message>
        <source>主机备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>保存并连接</source>
        <translation>Save and Connect</translation>
    </message>
</context>
<context>
    <name>CatalogueListTab</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CertificateTab</name>
    <message>
        <source>证书管理</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>添加证书</source>
        <translation>Add Key</translation>
    </message>
    <message>
        <source>暂无证书，点击右上角 + 添加私钥</source>
        <translation>No keys yet. Click + at the top right to add a private key</translation>
    </message>
    <message>
        <source>(未命名)</source>
        <translation>(untitled)</translation>
    </message>
    <message>
        <source>证书长度: %1</source>
        <translation>Key length: %1</translation>
    </message>
    <message>
        <source>编辑证书</source>
        <translation>Edit Key</translation>
    </message>
    <message>
        <source>证书名称</source>
        <translation>Key name</translation>
    </message>
    <message>
        <source>私钥内容</source>
        <translation>Private key</translation>
    </message>
    <message>
        <source>从文件导入…</source>
        <translation>Import from File…</translation>
    </message>
    <message>
        <source>OpenSSH（ed25519、ECDSA、RSA）或 PEM 私钥文件</source>
        <translation>OpenSSH (ed25519, ECDSA, RSA) or PEM private key files</translation>
    </message>
    <message>
        <source>私钥密码</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>私钥密码(可选)</source>
        <translation>Passphrase (optional)</translation>
    </message>
    <message>
        <source>已读取 %1 私钥，它有密码保护：请填写私钥密码</source>
        <translation>Read a %1 private key. It is protected by a passphrase: enter the passphrase</translation>
    </message>
    <message>
        <source>已读取 %1 私钥</source>
        <translation>Read a %1 private key</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>选择私钥文件</source>
        <translation>Choose a Private Key File</translation>
    </message>
    <message>
        <source>该私钥有密码保护，请填写私钥密码</source>
        <translation>This key is protected by a pass phrase: enter it</translation>
    </message>
    <message>
        <source>私钥密码不正确</source>
        <translation>The pass phrase is wrong</translation>
    </message>
</context>
<context>
    <name>CloudDownload</name>
    <message>
        <source>正在确认账户…</source>
        <translation>Checking the account…</translation>
    </message>
    <message>
        <source>正在加密数据…</source>
        <translation>Encrypting the data…</translation>
    </message>
    <message>
        <source>正在上传…</source>
        <translation>Uploading…</translation>
    </message>
    <message>
        <source>正在下载备份…</source>
        <translation>Downloading the backup…</translation>
    </message>
    <message>
        <source>正在解密并检查备份…</source>
        <translation>Decrypting and checking the backup…</translation>
    </message>
    <message>
        <source>正在写入本地数据…</source>
        <translation>Writing the local data…</translation>
    </message>
    <message>
        <source>从云端恢复</source>
        <translation>Restore from the cloud</translation>
    </message>
    <message>
        <source>重置同步密码</source>
        <translation>Reset the sync password</translation>
    </message>
    <message>
        <source>正在加载…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>无法连接云服务，请稍后重试</source>
        <translation>The cloud service cannot be reached; please try again later</translation>
    </message>
    <message>
        <source>云端暂无同步数据</source>
        <translation>There is no synced data in the cloud</translation>
    </message>
    <message>
        <source>备份时间: </source>
        <translation>Backup time: </translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>确定要删除此项吗？</source>
        <translation>Delete this item?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>已删除</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>该云端记录已被删除!</source>
        <translation>The cloud record has been deleted!</translation>
    </message>
</context>
<context>
    <name>CloudWiring</name>
    <message>
        <source>正在把加密备份上传到云端，最多等待 %1 秒后退出…</source>
        <translation>Uploading the encrypted backup to the cloud; quitting in %1 seconds at most…</translation>
    </message>
    <message>
        <source>操作失败</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>未登录，请先进行登录</source>
        <translation>Not signed in; please sign in first</translation>
    </message>
    <message>
        <source>同步中</source>
        <translation>Syncing</translation>
    </message>
    <message>
        <source>数据同步中，请稍等</source>
        <translation>Syncing data, please wait</translation>
    </message>
</context>
<context>
    <name>CodeBlock</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>发送到当前终端（单行，不含控制字符）</source>
        <translation>Send to the current terminal (one line, no control characters)</translation>
    </message>
</context>
<context>
    <name>CommandGroup</name>
    <message>
        <source>命令分组为空，请创建分组</source>
        <translation>There are no snippet groups yet. Create one</translation>
    </message>
    <message>
        <source>分组列表</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>添加分组</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>修改分组</source>
        <translation>Edit Group</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>请输入分组名称</source>
        <translation>Enter a group name</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>分组下存在命令，无法直接删除</source>
        <translation>The group still holds snippets and cannot be deleted</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CommandInfo</name>
    <message>
        <source>ps -rf | grep {[$进程名称]}</source>
        <translation>ps -rf | grep {[$process name]}</translation>
    </message>
    <message>
        <source>请输入命令名称</source>
        <translation>Enter a snippet name</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>General</translation>
    </message>
    <message>
        <source>命令名称</source>
        <translation>Snippet name</translation>
    </message>
    <message>
        <source>请选择分组</source>
        <translation>Choose a group</translation>
    </message>
    <message>
        <source>所属分组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>命令参数可使用: &lt;span style=&quot;color:%1&quot;&gt;{[$我是参数]}&lt;/span&gt;&lt;br&gt;例如: &lt;span style=&quot;color:%2&quot;&gt;mkdir &lt;/span&gt;&lt;span style=&quot;color:%1&quot;&gt;{[$文件夹名称]}&lt;/span&gt;</source>
        <translation>Parameters are written as &lt;span style=&quot;color:%1&quot;&gt;{[$parameter]}&lt;/span&gt;&lt;br&gt;For example: &lt;span style=&quot;color:%2&quot;&gt;mkdir &lt;/span&gt;&lt;span style=&quot;color:%1&quot;&gt;{[$folder name]}&lt;/span&gt;</translation>
    </message>
    <message>
        <source>命令参数: </source>
        <translation>Parameters: </translation>
    </message>
    <message>
        <source>默认分组</source>
        <translation>Default group</translation>
    </message>
</context>
<context>
    <name>CommandLogic</name>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>命令市场未更新</source>
        <translation>Command market not updated</translation>
    </message>
    <message>
        <source>本地已删除，但无法连接云服务</source>
        <translation>Deleted here, but the cloud service cannot be reached</translation>
    </message>
</context>
<context>
    <name>CommandMarketLogic</name>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>命令分类加载失败，请稍后重试</source>
        <translation>The categories could not be loaded; please retry later</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>我上传的</source>
        <translation>My uploads</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>下载成功</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>下载成功，可在快捷命令中查看</source>
        <translation>You can find it among your snippets</translation>
    </message>
    <message>
        <source>无法连接命令市场，命令已保存在本地</source>
        <translation>The command market could not be reached; the snippet is saved here</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Delete failed</translation>
    </message>
</context>
<context>
    <name>CommandMarketPage</name>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>你还未登录，请登录之后下载命令</source>
        <translation>You are not signed in; please sign in to download snippets</translation>
    </message>
    <message>
        <source>命令市场</source>
        <translation>Snippet Store</translation>
    </message>
    <message>
        <source>搜索命令</source>
        <translation>Search snippets</translation>
    </message>
    <message>
        <source>没有找到命令</source>
        <translation>No snippets found</translation>
    </message>
    <message>
        <source>命令市场尚未接入云服务</source>
        <translation>The command market has no cloud service yet</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>命令预览</source>
        <translation>Snippet Preview</translation>
    </message>
    <message>
        <source>Ctrl+单击打开其中的 http/https 链接</source>
        <translation>Ctrl+click opens an http/https link in it</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无法打开链接</source>
        <translation>Could not open the link</translation>
    </message>
    <message>
        <source>请务必阅读命令下载协议（下载即同意）</source>
        <translation>Be sure to read the download agreement (downloading means you agree)</translation>
    </message>
    <message>
        <source>下载命令</source>
        <translation>Download Snippet</translation>
    </message>
    <message>
        <source>确定要下载该命令吗？</source>
        <translation>Download this snippet?</translation>
    </message>
    <message>
        <source>命令下载协议</source>
        <translation>Snippet Download Agreement</translation>
    </message>
    <message>
        <source>1. 命令市场中的命令和脚本来自开源项目或由用户上传，不保证其准确、可靠、完整或适用于任何用途。使用前请先测试并确认理解其作用。</source>
        <translation>1. The commands and scripts in the market come from open-source projects or were uploaded by users. Nothing guarantees that they are accurate, reliable, complete or fit for any purpose. Test them and make sure you understand what they do before you use them.</translation>
    </message>
    <message>
        <source>2. 使用这些命令造成的数据丢失、系统损坏或其他任何损失，均由用户自行承担，命令市场及其运营方不承担任何责任。</source>
        <translation>2. You alone bear any data loss, system damage or other loss caused by using them; the command market and its operator accept no liability.</translation>
    </message>
    <message>
        <source>3. 请在使用前阅读命令的相关文档，必要时寻求专业帮助；发现错误或安全漏洞时请及时反馈，以便处理。</source>
        <translation>3. Read a command&apos;s documentation before using it and seek professional help where needed; report errors and vulnerabilities you find so that they can be dealt with.</translation>
    </message>
    <message>
        <source>已了解</source>
        <translation>Understood</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定要从命令市场中删除分享的命令吗？</source>
        <translation>Delete your shared snippet from the command market?</translation>
    </message>
</context>
<context>
    <name>CommandPage</name>
    <message>
        <source>你还没有添加快捷命令</source>
        <translation>You have no snippets yet</translation>
    </message>
    <message>
        <source>快捷命令</source>
        <translation>Snippets</translation>
    </message>
    <message>
        <source>创建命令</source>
        <translation>New Snippet</translation>
    </message>
    <message>
        <source>搜索命令</source>
        <translation>Search snippets</translation>
    </message>
    <message>
        <source>返回上一级</source>
        <translation>Back</translation>
    </message>
    <message>
        <source> 返回上一级</source>
        <translation> Back</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>分享命令市场</source>
        <translation>Share to Snippet Store</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
</context>
<context>
    <name>CommandShare</name>
    <message>
        <source>分享失败</source>
        <translation>Could not share</translation>
    </message>
    <message>
        <source>命令市场尚未接入，暂时无法分享</source>
        <translation>The snippet store is not connected yet, so sharing is not available</translation>
    </message>
    <message>
        <source>请求失败，请稍后重试</source>
        <translation>The request failed. Try again later</translation>
    </message>
    <message>
        <source>你还未登录，请登录之后分享命令</source>
        <translation>Sign in to share snippets</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>确定要将该命令分享到命令市场吗？</source>
        <translation>Share this snippet to the snippet store?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>命令分类加载失败，请稍后重试</source>
        <translation>Could not load the categories. Try again later</translation>
    </message>
    <message>
        <source>命令分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>选择分类</source>
        <translation>Choose a category</translation>
    </message>
    <message>
        <source>输入不能为空</source>
        <translation>This field cannot be empty</translation>
    </message>
    <message>
        <source>请选择命令分类</source>
        <translation>Choose a category</translation>
    </message>
    <message>
        <source>分享成功</source>
        <translation>Shared</translation>
    </message>
    <message>
        <source>恭喜你已经成功分享到命令市场</source>
        <translation>Your snippet is now in the snippet store</translation>
    </message>
</context>
<context>
    <name>ConfigCatalogue</name>
    <message>
        <source>杂项</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>快捷键映射配置</source>
        <translation>Shortcut Key Mapping</translation>
    </message>
    <message>
        <source>是否初次启动</source>
        <translation>First Start</translation>
    </message>
    <message>
        <source>是否已经导入旧数据</source>
        <translation>Old Data Imported</translation>
    </message>
    <message>
        <source>云同步密码</source>
        <translation>Cloud Sync Password</translation>
    </message>
    <message>
        <source>终端右键点击事件</source>
        <translation>Right Click in the Terminal</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>打开右键菜单</source>
        <translation>Open the Context Menu</translation>
    </message>
    <message>
        <source>云同步自动同步时机</source>
        <translation>Automatic Cloud Sync</translation>
    </message>
    <message>
        <source>软件关闭前</source>
        <translation>Before Quitting</translation>
    </message>
    <message>
        <source>发生修改时</source>
        <translation>On Every Change</translation>
    </message>
    <message>
        <source>不自动同步</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>终端默认字体大小(px)</source>
        <translation>Terminal Font Size (px)</translation>
    </message>
    <message>
        <source>终端选中文本自动复制</source>
        <translation>Copy Terminal Selection Automatically</translation>
    </message>
    <message>
        <source>SFTP自动跟随终端CD跳转目录</source>
        <translation>SFTP Follows the Terminal&apos;s cd</translation>
    </message>
    <message>
        <source>快捷命令输入提示</source>
        <translation>Snippet Suggestions While Typing</translation>
    </message>
    <message>
        <source>是否开启云同步</source>
        <translation>Cloud Sync</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Background Image</translation>
    </message>
    <message>
        <source>背景透明度</source>
        <translation>Background Opacity</translation>
    </message>
    <message>
        <source>终端主题</source>
        <translation>Terminal Scheme</translation>
    </message>
    <message>
        <source>打开终端时自动关闭左侧菜单</source>
        <translation>Collapse the Side Menu When a Terminal Opens</translation>
    </message>
    <message>
        <source>打开终端时自动打开右侧监控面板</source>
        <translation>Open the Monitor Panel When a Terminal Opens</translation>
    </message>
    <message>
        <source>打开终端时自动启动会话录制</source>
        <translation>Record Sessions When a Terminal Opens</translation>
    </message>
    <message>
        <source>终端字体</source>
        <translation>Terminal Font</translation>
    </message>
    <message>
        <source>系统字体</source>
        <translation>Interface Font</translation>
    </message>
    <message>
        <source>Sftp文件默认下载路径</source>
        <translation>SFTP Download Folder</translation>
    </message>
    <message>
        <source>连接超时时间(秒)</source>
        <translation>Connection Timeout (s)</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System Default</translation>
    </message>
    <message>
        <source>云服务地址</source>
        <translation>Cloud Server Address</translation>
    </message>
</context>
<context>
    <name>ConfigRows</name>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;font-family:&apos;%1&apos;&quot;&gt;预览:%2:&lt;b&gt;BOLD/加粗, &lt;/b&gt;&lt;i&gt;ITALIC/斜体, &lt;/i&gt;&lt;span style=&quot;color:%3&quot;&gt;AND COLOR&lt;/span&gt;&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;font-family:&apos;%1&apos;&quot;&gt;Preview: %2: &lt;b&gt;BOLD, &lt;/b&gt;&lt;i&gt;ITALIC, &lt;/i&gt;&lt;span style=&quot;color:%3&quot;&gt;AND COLOR&lt;/span&gt;&lt;/span&gt;</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>修改 </source>
        <translation>Change </translation>
    </message>
    <message>
        <source>请输入新值</source>
        <translation>Enter a new value</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>请输入整数</source>
        <translation>Enter a whole number</translation>
    </message>
    <message>
        <source>请输入 %1 到 %2 之间的整数</source>
        <translation>Enter a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>请输入不小于 0 的整数</source>
        <translation>Enter a whole number of 0 or more</translation>
    </message>
    <message>
        <source>请输入文件夹路径</source>
        <translation>Enter a folder path</translation>
    </message>
    <message>
        <source>请输入完整的文件夹路径</source>
        <translation>Enter a full folder path</translation>
    </message>
    <message>
        <source>该路径是一个文件，不是文件夹</source>
        <translation>This path is a file, not a folder</translation>
    </message>
    <message>
        <source>无法创建该文件夹</source>
        <translation>The folder cannot be created</translation>
    </message>
    <message>
        <source>没有写入该文件夹的权限</source>
        <translation>You have no permission to write to this folder</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>当前值: </source>
        <translation>Current value: </translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose Folder</translation>
    </message>
    <message>
        <source>无法使用该文件夹</source>
        <translation>This folder cannot be used</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>未知配置类型</source>
        <translation>Unknown setting type</translation>
    </message>
</context>
<context>
    <name>ConfigsLogic</name>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>未连接更新服务器</source>
        <translation>The update server is not connected</translation>
    </message>
    <message>
        <source>检查更新成功</source>
        <translation>Update check complete</translation>
    </message>
    <message>
        <source>当前已是最新版本</source>
        <translation>You have the latest version</translation>
    </message>
    <message>
        <source>新版本的下载地址不是 https 地址，已拒绝</source>
        <translation>The new version&apos;s download address is not an https address and was refused</translation>
    </message>
</context>
<context>
    <name>ConfigsPage</name>
    <message>
        <source>暂无内容</source>
        <translation>Nothing here yet</translation>
    </message>
    <message>
        <source>UI &amp; 终端主题</source>
        <translation>Interface &amp; Terminal Scheme</translation>
    </message>
    <message>
        <source>自定义高亮</source>
        <translation>Custom Highlighting</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>用于设置终端的高亮</source>
        <translation>Colour matching text in the terminal</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>背景设置</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>选择背景图</source>
        <translation>Choose Image</translation>
    </message>
    <message>
        <source>清除背景图</source>
        <translation>Clear Image</translation>
    </message>
    <message>
        <source>背景图</source>
        <translation>Background image</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>背景透明度</source>
        <translation>Background Opacity</translation>
    </message>
    <message>
        <source>背景透明度：%1%</source>
        <translation>Background opacity: %1%</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)</translation>
    </message>
    <message>
        <source>交流群相关</source>
        <translation>Community</translation>
    </message>
    <message>
        <source>小伙伴们</source>
        <translation>Partners</translation>
    </message>
    <message>
        <source>去反馈</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Bug反馈</source>
        <translation>Bug report</translation>
    </message>
    <message>
        <source>反馈后可实时跟进进度</source>
        <translation>Follow the progress after reporting</translation>
    </message>
    <message>
        <source>反馈页面的地址尚未配置（随服务器配置提供）</source>
        <translation>The feedback page&apos;s address is not configured yet (it comes with the server configuration)</translation>
    </message>
    <message>
        <source>无法打开链接</source>
        <translation>Cannot open the link</translation>
    </message>
</context>
<context>
    <name>CpuInfoWidget</name>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>单击复制</source>
        <translation>Click to copy</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>Uptime</translation>
    </message>
    <message>
        <source>延迟</source>
        <translation>Latency</translation>
    </message>
    <message>
        <source>无 CPU 曲线数据</source>
        <translation>No CPU history</translation>
    </message>
    <message>
        <source>内核态</source>
        <translation>System</translation>
    </message>
    <message>
        <source>用户态</source>
        <translation>User</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>总体使用率</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>总内存</source>
        <translation>Total memory</translation>
    </message>
    <message>
        <source>已用内存</source>
        <translation>Used memory</translation>
    </message>
    <message>
        <source>缓存</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>空闲内存</source>
        <translation>Free memory</translation>
    </message>
    <message>
        <source>总交换分区</source>
        <translation>Total swap</translation>
    </message>
    <message>
        <source>已用交换</source>
        <translation>Used swap</translation>
    </message>
    <message>
        <source>已使用:%1%/%2</source>
        <translation>Used: %1% / %2</translation>
    </message>
</context>
<context>
    <name>CpuUsageHistoryChart</name>
    <message>
        <source>平均占用</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>暂无CPU使用数据</source>
        <translation>No CPU usage yet</translation>
    </message>
</context>
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>无法打开 URL: </source>
        <translation>Cannot open the URL: </translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EmptyHostsView</name>
    <message>
        <source>暂无主机</source>
        <translation>No hosts yet</translation>
    </message>
</context>
<context>
    <name>FastConnection</name>
    <message>
        <source>最近连接</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>全部主机</source>
        <translation>All Hosts</translation>
    </message>
    <message>
        <source>无记录</source>
        <translation>Nothing yet</translation>
    </message>
    <message>
        <source>搜索主机名称、IP 或备注</source>
        <translation>Search by name, IP or note</translation>
    </message>
    <message>
        <source>连接
正在连接 </source>
        <translation>Connect
Connecting to </translation>
    </message>
    <message>
        <source>｜</source>
        <translation> | </translation>
    </message>
</context>
<context>
    <name>FileRowDelegate</name>
    <message>
        <source>返回上一级</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>文件大小: </source>
        <translation>Size: </translation>
    </message>
    <message>
        <source>最后修改: </source>
        <translation>Modified: </translation>
    </message>
</context>
<context>
    <name>GroupTab</name>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
    <message>
        <source>添加分组</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>暂无分组，点击右上角 + 添加</source>
        <translation>No groups yet. Click + at the top right to add one</translation>
    </message>
    <message>
        <source>(未命名)</source>
        <translation>(untitled)</translation>
    </message>
    <message>
        <source>编辑分组</source>
        <translation>Edit Group</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
</context>
<context>
    <name>HighlightServiceLogic</name>
    <message>
        <source>ip地址</source>
        <translation>IP address</translation>
    </message>
</context>
<context>
    <name>HighlightSettingsPage</name>
    <message>
        <source>颜色应为 # 加 3、6 或 8 位十六进制数字，如 #FF5733</source>
        <translation>A colour is # followed by 3, 6 or 8 hexadecimal digits, such as #FF5733</translation>
    </message>
    <message>
        <source>请输入高亮正则</source>
        <translation>Enter a regular expression</translation>
    </message>
    <message>
        <source>该正则过于复杂，匹配时超出了限制</source>
        <translation>This expression is too complex: matching it exceeded the limits</translation>
    </message>
    <message>
        <source>自定义高亮设置</source>
        <translation>Highlight Rules</translation>
    </message>
    <message>
        <source>添加高亮</source>
        <translation>Add Rule</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>编辑高亮</source>
        <translation>Edit Rule</translation>
    </message>
    <message>
        <source>高亮名称</source>
        <translation>Rule name</translation>
    </message>
    <message>
        <source>高亮正则</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>高亮颜色（如 #FF5733）</source>
        <translation>Colour (such as #FF5733)</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>确定要退出Orvane吗？</source>
        <translation>Quit Orvane?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>HostKeyDialog</name>
    <message>
        <source>新的主机密钥</source>
        <translation>New Host Key</translation>
    </message>
    <message>
        <source>首次连接 %1:%2</source>
        <translation>First connection to %1:%2</translation>
    </message>
    <message>
        <source>密钥类型: %1</source>
        <translation>Key type: %1</translation>
    </message>
    <message>
        <source>指纹</source>
        <translation>Fingerprint</translation>
    </message>
    <message>
        <source>确认这是该主机的密钥后再继续。</source>
        <translation>Continue only once you have confirmed that this is the host&apos;s key.</translation>
    </message>
    <message>
        <source>信任并继续</source>
        <translation>Trust and Continue</translation>
    </message>
</context>
<context>
    <name>HostListModel</name>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>最后连接时间</source>
        <translation>Last Connected</translation>
    </message>
    <message>
        <source>所属分组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
</context>
<context>
    <name>HostsImportMenu</name>
    <message>
        <source>从 OpenSSH 配置导入…</source>
        <translation>Import from OpenSSH Config…</translation>
    </message>
</context>
<context>
    <name>HostsPage</name>
    <message>
        <source>主机列表</source>
        <translation>Hosts</translation>
    </message>
    <message>
        <source>全部分组</source>
        <translation>All Groups</translation>
    </message>
    <message>
        <source>按分组筛选</source>
        <translation>Filter by group</translation>
    </message>
    <message>
        <source>可通过任意关键字/IP/备注模糊搜索主机</source>
        <translation>Search hosts by any word, IP or note</translation>
    </message>
    <message>
        <source>添加主机</source>
        <translation>Add Host</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>云端下载</source>
        <translation>Download from Cloud</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>批量连接</source>
        <translation>Connect Selected</translation>
    </message>
    <message>
        <source>自动同步已开启</source>
        <translation>Automatic sync is on</translation>
    </message>
    <message>
        <source>主机、笔记、命令等相关信息将会根据设置中的配置自动加密同步</source>
        <translation>Hosts, notes, snippets and more are encrypted and synced as set in Settings</translation>
    </message>
    <message>
        <source>当前共 %1 台主机</source>
        <translation>Hosts: %1</translation>
    </message>
    <message>
        <source>显示IP</source>
        <translation>Show IPs</translation>
    </message>
    <message>
        <source>隐藏IP</source>
        <translation>Hide IPs</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Ping Again</translation>
    </message>
    <message>
        <source>批量连接 (%1)</source>
        <translation>Connect Selected (%1)</translation>
    </message>
    <message>
        <source>删除主机</source>
        <translation>Delete Host</translation>
    </message>
    <message>
        <source>是否确定删除主机 ?</source>
        <translation>Delete this host?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>无法同步</source>
        <translation>Cannot sync</translation>
    </message>
    <message>
        <source>未登录，请先选择登录</source>
        <translation>Not signed in; please sign in first</translation>
    </message>
</context>
<context>
    <name>HostsTableView</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>HttpError</name>
    <message>
        <source>连接超时</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>超过 %1 次</source>
        <translation>more than %1</translation>
    </message>
    <message>
        <source>地址不被允许：只能使用 https（本机地址也可用 http）</source>
        <translation>Address not allowed: only https may be used (http only to this machine)</translation>
    </message>
    <message>
        <source>请求无效</source>
        <translation>Invalid request</translation>
    </message>
    <message>
        <source>无法连接服务器</source>
        <translation>Cannot connect to the server</translation>
    </message>
    <message>
        <source>服务器响应超时</source>
        <translation>The server did not answer in time</translation>
    </message>
    <message>
        <source>服务器返回的内容太大</source>
        <translation>The server sent too much data</translation>
    </message>
    <message>
        <source>重定向无效</source>
        <translation>Invalid redirect</translation>
    </message>
    <message>
        <source>网络错误</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>服务器返回的不是事件流</source>
        <translation>The server did not send an event stream</translation>
    </message>
    <message>
        <source>本地处理失败</source>
        <translation>Local processing failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>JumpChain</name>
    <message>
        <source>    当前主机共 %1 层跳板</source>
        <translation>    Jump hosts on the way: %1</translation>
    </message>
    <message>
        <source>, 请注意延迟!</source>
        <translation>; mind the latency!</translation>
    </message>
</context>
<context>
    <name>JumpHopDelegate</name>
    <message>
        <source>当前连接主机</source>
        <translation>Target</translation>
    </message>
</context>
<context>
    <name>JumpHostChooser</name>
    <message>
        <source>无可用主机</source>
        <translation>No hosts available</translation>
    </message>
    <message>
        <source>搜索主机名称/IP/备注...</source>
        <translation>Search name, IP or note…</translation>
    </message>
    <message>
        <source>按顺序经过以下跳板机连接到当前主机，拖动可调整顺序</source>
        <translation>This host is reached through these jump hosts in order; drag to reorder</translation>
    </message>
    <message>
        <source>拖动调整顺序</source>
        <translation>Drag to reorder</translation>
    </message>
    <message>
        <source>当前主机</source>
        <translation>This host</translation>
    </message>
    <message>
        <source>延迟: -</source>
        <translation>Latency: -</translation>
    </message>
    <message>
        <source>延迟: 检测中...</source>
        <translation>Latency: checking…</translation>
    </message>
</context>
<context>
    <name>KeyboardInteractiveDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>私钥密码不正确，请重新输入</source>
        <translation>The pass phrase is wrong; enter it again</translation>
    </message>
    <message>
        <source>请输入私钥密码</source>
        <translation>Pass phrase of the private key</translation>
    </message>
</context>
<context>
    <name>MarkdownBlock</name>
    <message>
        <source>Ctrl+单击打开 %1</source>
        <translation>Ctrl+click opens %1</translation>
    </message>
</context>
<context>
    <name>MarketCard</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>已下载</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>下载次数: %1</source>
        <translation>Downloads: %1</translation>
    </message>
    <message>
        <source>作者: %1</source>
        <translation>Author: %1</translation>
    </message>
    <message>
        <source>更新时间: %1</source>
        <translation>Updated: %1</translation>
    </message>
</context>
<context>
    <name>MenuPage</name>
    <message>
        <source>主机列表</source>
        <translation>Hosts</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>AI助手</source>
        <translation>AI Assistant</translation>
    </message>
    <message>
        <source>笔记</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>命令市场</source>
        <translation>Snippet Store</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>MonitorFormats</name>
    <message>
        <source>不满一个小时</source>
        <translation>Less than an hour</translation>
    </message>
    <message>
        <source>%1 小时</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 天</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>%1 天 %2 小时</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>运行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>睡眠中</source>
        <translation>Sleeping</translation>
    </message>
    <message>
        <source>磁盘睡眠</source>
        <translation>Disk sleep</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>僵尸进程</source>
        <translation>Zombie</translation>
    </message>
    <message>
        <source>被跟踪/停止</source>
        <translation>Traced/stopped</translation>
    </message>
    <message>
        <source>已终止</source>
        <translation>Dead</translation>
    </message>
    <message>
        <source>唤醒后终止</source>
        <translation>Wakekill</translation>
    </message>
    <message>
        <source>正在唤醒</source>
        <translation>Waking</translation>
    </message>
    <message>
        <source>已挂起</source>
        <translation>Parked</translation>
    </message>
    <message>
        <source>未知状态</source>
        <translation>Unknown state</translation>
    </message>
</context>
<context>
    <name>NewFeaturesCarousel</name>
    <message>
        <source>🎉 新功能上线</source>
        <translation>🎉 What&apos;s New</translation>
    </message>
    <message>
        <source>不再显示此版本功能</source>
        <translation>Don&apos;t show again for this version</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>已阅</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>终端AI翻译</source>
        <translation>AI in the Terminal</translation>
    </message>
    <message>
        <source>AI加持，快人一倍。(需在设置中开启快捷提示)</source>
        <translation>AI help, twice as fast. (Turn on snippet suggestions in Settings)</translation>
    </message>
    <message>
        <source>监控优化</source>
        <translation>Better Monitoring</translation>
    </message>
    <message>
        <source>支持查看进程详细信息</source>
        <translation>See the details of any process</translation>
    </message>
    <message>
        <source>SFTP文件夹上传</source>
        <translation>SFTP Folder Upload</translation>
    </message>
    <message>
        <source>支持文件夹上传</source>
        <translation>Upload whole folders</translation>
    </message>
</context>
<context>
    <name>NoteCardModel</name>
    <message>
        <source>新建笔记</source>
        <translation>New Note</translation>
    </message>
</context>
<context>
    <name>NoteDialogs</name>
    <message>
        <source>新建分组</source>
        <translation>New Group</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>错误：分组中还有笔记，无法删除</source>
        <translation>Error: the group still holds notes and cannot be deleted</translation>
    </message>
    <message>
        <source>更改分组</source>
        <translation>Change Group</translation>
    </message>
    <message>
        <source>无分组</source>
        <translation>No group</translation>
    </message>
    <message>
        <source>删除笔记</source>
        <translation>Delete Note</translation>
    </message>
    <message>
        <source>是否确定删除该笔记?</source>
        <translation>Delete this note?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>NoteEditorBar</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>输入标题</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>NoteEditorPage</name>
    <message>
        <source>无法读取格式</source>
        <translation>Unreadable format</translation>
    </message>
    <message>
        <source>笔记内容不是富文本格式（%1），已按纯文本打开，原文未丢失</source>
        <translation>The note is not in rich-text format (%1). It was opened as plain text; nothing was lost</translation>
    </message>
    <message>
        <source>正文</source>
        <translation>Body</translation>
    </message>
    <message>
        <source>标题 %1</source>
        <translation>Heading %1</translation>
    </message>
    <message>
        <source>段落样式</source>
        <translation>Paragraph style</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>删除线</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>行内代码</source>
        <translation>Inline code</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>文字颜色</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>有序列表</source>
        <translation>Numbered list</translation>
    </message>
    <message>
        <source>无序列表</source>
        <translation>Bulleted list</translation>
    </message>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>引用</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>代码块</source>
        <translation>Code block</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>两端对齐</source>
        <translation>Justify</translation>
    </message>
    <message>
        <source>清除格式</source>
        <translation>Clear formatting</translation>
    </message>
    <message>
        <source>链接地址（留空则移除链接）</source>
        <translation>Link address (leave empty to remove the link)</translation>
    </message>
    <message>
        <source>无法打开链接</source>
        <translation>Cannot open the link</translation>
    </message>
</context>
<context>
    <name>NotesLogic</name>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>新建笔记</source>
        <translation>New Note</translation>
    </message>
</context>
<context>
    <name>NotesPage</name>
    <message>
        <source>搜索框</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>New Group</translation>
    </message>
    <message>
        <source>分组管理</source>
        <translation>Manage Groups</translation>
    </message>
    <message>
        <source>全部分组</source>
        <translation>All Groups</translation>
    </message>
    <message>
        <source>富文本</source>
        <translation>Rich text</translation>
    </message>
    <message>
        <source>更改分组</source>
        <translation>Change Group</translation>
    </message>
    <message>
        <source>锁定</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>该功能内部测试中</source>
        <translation>This feature is still in testing</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>NoticeCard</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>PictureFetch</name>
    <message>
        <source>只加载 https 地址的图片</source>
        <translation>Pictures are loaded from https addresses only</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>加载图片超时</source>
        <translation>The picture took too long to load</translation>
    </message>
    <message>
        <source>服务器回答 %1</source>
        <translation>The server answered %1</translation>
    </message>
</context>
<context>
    <name>PingBands</name>
    <message>
        <source>延迟: 超时</source>
        <translation>Latency: timed out</translation>
    </message>
    <message>
        <source>延迟: %1 ms</source>
        <translation>Latency: %1 ms</translation>
    </message>
</context>
<context>
    <name>PrivateKeyFile</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 太大，不是私钥文件</source>
        <translation>%1 is too large to be a private key file</translation>
    </message>
    <message>
        <source>这是公钥，请选择对应的私钥文件（不带 .pub）</source>
        <translation>This is a public key. Choose the matching private key file (without .pub)</translation>
    </message>
    <message>
        <source>不是 OpenSSH 或 PEM 格式的私钥</source>
        <translation>Not an OpenSSH or PEM private key</translation>
    </message>
</context>
<context>
    <name>ProcessDetailsSheet</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>复制成功: 信息已复制到剪贴板</source>
        <translation>Copied: the details are on the clipboard</translation>
    </message>
    <message>
        <source>复制全部信息</source>
        <translation>Copy All Details</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>线程数</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>父PID</source>
        <translation>Parent PID</translation>
    </message>
    <message>
        <source>磁盘读IO</source>
        <translation>Disk reads</translation>
    </message>
    <message>
        <source>磁盘写IO</source>
        <translation>Disk writes</translation>
    </message>
    <message>
        <source>文件描述符数量</source>
        <translation>Open files</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>命令行</source>
        <translation>Command line</translation>
    </message>
    <message>
        <source>执行路径</source>
        <translation>Executable</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>终止进程</source>
        <translation>Kill Process</translation>
    </message>
    <message>
        <source>复制 </source>
        <translation>Copy </translation>
    </message>
    <message>
        <source>无可用信息</source>
        <translation>No details available</translation>
    </message>
    <message>
        <source>进程详情: </source>
        <translation>Process details: </translation>
    </message>
    <message>
        <source>用户: </source>
        <translation>User: </translation>
    </message>
    <message>
        <source>父进程ID: </source>
        <translation>Parent PID: </translation>
    </message>
    <message>
        <source>内存使用: </source>
        <translation>Memory: </translation>
    </message>
    <message>
        <source>CPU 使用: </source>
        <translation>CPU: </translation>
    </message>
    <message>
        <source>状态: </source>
        <translation>State: </translation>
    </message>
    <message>
        <source>线程数: </source>
        <translation>Threads: </translation>
    </message>
    <message>
        <source>命令行: </source>
        <translation>Command line: </translation>
    </message>
    <message>
        <source>执行路径: </source>
        <translation>Executable: </translation>
    </message>
    <message>
        <source>I/O读取流量: </source>
        <translation>I/O read: </translation>
    </message>
    <message>
        <source>I/O写入流量: </source>
        <translation>I/O written: </translation>
    </message>
    <message>
        <source>文件描述符数量: </source>
        <translation>Open files: </translation>
    </message>
    <message>
        <source>确认终止进程</source>
        <translation>Kill Process?</translation>
    </message>
    <message>
        <source>确定要强制停止进程 &quot;%1&quot; (PID: %2) 吗？此操作不可撤销。</source>
        <translation>Force process &quot;%1&quot; (PID %2) to stop? This cannot be undone.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>强制停止</source>
        <translation>Force Stop</translation>
    </message>
    <message>
        <source>正在终止进程…</source>
        <translation>Killing the process…</translation>
    </message>
    <message>
        <source>操作成功: 已成功终止进程: %1 (PID: %2) %3</source>
        <translation>Done: process %1 (PID %2) was killed %3</translation>
    </message>
    <message>
        <source>操作失败: 终止进程时出错: %1</source>
        <translation>Failed: the process could not be killed: %1</translation>
    </message>
</context>
<context>
    <name>ProcessMonitorTable</name>
    <message>
        <source>暂无进程数据</source>
        <translation>No process data yet</translation>
    </message>
    <message>
        <source>系统进程监控</source>
        <translation>Processes</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>全部进程</source>
        <translation>All Processes</translation>
    </message>
</context>
<context>
    <name>ProcessTableModel</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>进程名</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
</context>
<context>
    <name>RemoteDragData</name>
    <message>
        <source>拖出失败</source>
        <translation>Drag out failed</translation>
    </message>
</context>
<context>
    <name>SessionMonitor</name>
    <message>
        <source>进程 %1 的启动时间未知，无法确认它仍是同一个进程</source>
        <translation>The start time of process %1 is unknown, so it cannot be confirmed to be the same process</translation>
    </message>
    <message>
        <source>进程 %1 已不存在</source>
        <translation>Process %1 no longer exists</translation>
    </message>
    <message>
        <source>PID %1 现在属于另一个进程，未终止</source>
        <translation>PID %1 now belongs to another process; nothing was killed</translation>
    </message>
    <message>
        <source>kill 退出状态 %1</source>
        <translation>kill exited with status %1</translation>
    </message>
</context>
<context>
    <name>SftpDialogs</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>修改权限</source>
        <translation>Change Permissions</translation>
    </message>
    <message>
        <source>所有者</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>用户组</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>读</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>执行</source>
        <translation>Execute</translation>
    </message>
</context>
<context>
    <name>SftpWidget</name>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>新建文件夹</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>传输管理器</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>服务器未提供 SFTP</source>
        <translation>The server does not offer SFTP</translation>
    </message>
    <message>
        <source>无法打开目录: </source>
        <translation>Cannot open the folder: </translation>
    </message>
    <message>
        <source>正在加载…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>进入</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开/编辑(使用系统默认)</source>
        <translation>Open/Edit (System Default)</translation>
    </message>
    <message>
        <source>使用内部编辑</source>
        <translation>Edit in Orvane</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>修改权限</source>
        <translation>Change Permissions</translation>
    </message>
    <message>
        <source>在当前目录上传</source>
        <translation>Upload Here</translation>
    </message>
    <message>
        <source>在当前目录上传文件夹</source>
        <translation>Upload Folder Here</translation>
    </message>
    <message>
        <source>复制文件路径</source>
        <translation>Copy Path</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>创建文件夹</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>文件夹名称</source>
        <translation>Folder name</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>创建失败</source>
        <translation>Could not create</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>重命名失败</source>
        <translation>Could not rename</translation>
    </message>
    <message>
        <source>是否确定删除</source>
        <translation>Delete </translation>
    </message>
    <message>
        <source>目录</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>该目录下存在文件，无法直接删除</source>
        <translation>The folder is not empty and cannot be deleted</translation>
    </message>
    <message>
        <source>修改权限失败</source>
        <translation>Could not change the permissions</translation>
    </message>
    <message>
        <source>无效路径</source>
        <translation>Invalid path</translation>
    </message>
</context>
<context>
    <name>SftpWiring</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>可执行的文件只在内置编辑器中打开</source>
        <translation>Executable files open only in Orvane&apos;s editor</translation>
    </message>
    <message>
        <source>打开失败</source>
        <translation>Could not open</translation>
    </message>
    <message>
        <source>文件已被修改</source>
        <translation>File Changed</translation>
    </message>
    <message>
        <source>服务器上的文件在打开后已被修改：</source>
        <translation>The file on the server changed after you opened it:</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>另存副本</source>
        <translation>Save a Copy</translation>
    </message>
    <message>
        <source>保留服务器版本</source>
        <translation>Keep the Server&apos;s Version</translation>
    </message>
    <message>
        <source>文件内容大于10M，请下载后打开</source>
        <translation>The file is larger than 10 MB; download it to open it</translation>
    </message>
    <message>
        <source>上传失败</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>当前暂无文件在编辑</source>
        <translation>No files are being edited</translation>
    </message>
    <message>
        <source>文本编辑器</source>
        <translation>Text Editor</translation>
    </message>
    <message>
        <source>解压完成</source>
        <translation>Unpacked</translation>
    </message>
    <message>
        <source>文件夹内容已恢复</source>
        <translation>The folder&apos;s contents are restored</translation>
    </message>
    <message>
        <source>传输完毕</source>
        <translation>Transfers complete</translation>
    </message>
    <message>
        <source>所有任务已传输完毕</source>
        <translation>All transfers are complete</translation>
    </message>
    <message>
        <source>文件上传失败</source>
        <translation>Upload failed</translation>
    </message>
    <message>
        <source>文件下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>上传成功</source>
        <translation>Uploaded</translation>
    </message>
    <message>
        <source>打包文件上传成功，准备解压...</source>
        <translation>Archive uploaded, extracting...</translation>
    </message>
</context>
<context>
    <name>ShortcutModel</name>
    <message>
        <source>打开快捷键说明</source>
        <translation>Show keyboard shortcuts</translation>
    </message>
    <message>
        <source>复制终端内容</source>
        <translation>Copy from the terminal</translation>
    </message>
    <message>
        <source>粘贴内容到终端</source>
        <translation>Paste into the terminal</translation>
    </message>
    <message>
        <source>全选终端内容</source>
        <translation>Select all in the terminal</translation>
    </message>
    <message>
        <source>打开Ai助手</source>
        <translation>Open the AI assistant</translation>
    </message>
    <message>
        <source>复制当前终端</source>
        <translation>Duplicate the tab</translation>
    </message>
    <message>
        <source>切换到下一个标签</source>
        <translation>Next tab</translation>
    </message>
    <message>
        <source>切换到上一个标签</source>
        <translation>Previous tab</translation>
    </message>
    <message>
        <source>关闭当前标签</source>
        <translation>Close the tab</translation>
    </message>
    <message>
        <source>增大字体</source>
        <translation>Larger font</translation>
    </message>
    <message>
        <source>减小字体</source>
        <translation>Smaller font</translation>
    </message>
</context>
<context>
    <name>ShortcutOverlay</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SshConfigFile</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 无法读取：%2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>无法解析这一行</source>
        <translation>the line cannot be read</translation>
    </message>
    <message>
        <source>Include 嵌套层数过多</source>
        <translation>includes are nested too deeply</translation>
    </message>
    <message>
        <source>%1:%2：Include %3 没有匹配到文件</source>
        <translation>%1:%2: Include %3 matched no file</translation>
    </message>
    <message>
        <source>是文件夹</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>超过 %1 MiB</source>
        <translation>is larger than %1 MiB</translation>
    </message>
    <message>
        <source>%1 未读取：Include 最多读取 %2 个文件</source>
        <translation>%1 was not read: Include reads at most %2 files</translation>
    </message>
    <message>
        <source>读取的配置合计不能超过 %1 MiB</source>
        <translation>the configuration files read may not exceed %1 MiB together</translation>
    </message>
    <message>
        <source>这一行超过 %1 KiB，已跳过</source>
        <translation>line longer than %1 KiB, skipped</translation>
    </message>
</context>
<context>
    <name>SshConfigHost</name>
    <message>
        <source>不支持动态（SOCKS）远程转发</source>
        <translation>a dynamic (SOCKS) remote forward is not supported</translation>
    </message>
    <message>
        <source>应为监听地址和目标地址</source>
        <translation>expected a listening address and a target</translation>
    </message>
    <message>
        <source>不支持 Unix 套接字转发</source>
        <translation>forwards of Unix sockets are not supported</translation>
    </message>
    <message>
        <source>无法解析地址</source>
        <translation>the addresses cannot be read</translation>
    </message>
    <message>
        <source>缺少值</source>
        <translation>no value</translation>
    </message>
    <message>
        <source>不是端口号</source>
        <translation>not a port number</translation>
    </message>
    <message>
        <source>不支持转发到其他 agent 套接字</source>
        <translation>forwarding to another agent socket is not supported</translation>
    </message>
    <message>
        <source>不会运行代理命令；请改用 ProxyJump</source>
        <translation>proxy commands are not run; use ProxyJump</translation>
    </message>
    <message>
        <source>不支持动态（SOCKS）转发</source>
        <translation>dynamic (SOCKS) forwards are not supported</translation>
    </message>
    <message>
        <source>未导入</source>
        <translation>not carried over</translation>
    </message>
    <message>
        <source>只使用 SSH_AUTH_SOCK 指向的 agent</source>
        <translation>only the agent of SSH_AUTH_SOCK is used</translation>
    </message>
    <message>
        <source>无法解析跳板机</source>
        <translation>the jump hosts cannot be read</translation>
    </message>
</context>
<context>
    <name>SshConfigImport</name>
    <message>
        <source>跳板机链又回到了 %1</source>
        <translation>the jump hosts lead back to %1</translation>
    </message>
    <message>
        <source>一台主机只保存一个密钥；使用 %1</source>
        <translation>a host keeps one key; %1 is used</translation>
    </message>
    <message>
        <source>%1：%2 不存在</source>
        <translation>%1: %2 does not exist</translation>
    </message>
    <message>
        <source>没有提供 %1 的私钥密码</source>
        <translation>no pass phrase was given for %1</translation>
    </message>
    <message>
        <source>不会判断 Match 块；其下的行不生效</source>
        <translation>Match blocks are not evaluated; the lines under it are not applied</translation>
    </message>
    <message>
        <source>%1 没有指明任何主机（带通配符的 Host 行只描述其他主机）</source>
        <translation>%1 names no host (Host lines with wildcards only describe others)</translation>
    </message>
    <message>
        <source>无法保存密钥 %1：%2</source>
        <translation>the key %1 could not be stored: %2</translation>
    </message>
    <message>
        <source>无法保存 %1 的隧道：%2</source>
        <translation>a tunnel of %1 could not be stored: %2</translation>
    </message>
    <message>
        <source>无法保存这 %1 台主机：%2</source>
        <translation>could not store the %1 hosts: %2</translation>
    </message>
</context>
<context>
    <name>SshConfigImportDialog</name>
    <message>
        <source>从 OpenSSH 配置导入</source>
        <translation>Import from OpenSSH Config</translation>
    </message>
    <message>
        <source>读取 Host 条目：HostName、Port、User、IdentityFile（存为证书）、ProxyJump（跳板机链）、LocalForward/RemoteForward（隧道）。已导入的同名主机会被更新，不会重复。</source>
        <translation>Reads Host entries: HostName, Port, User, IdentityFile (stored as a key), ProxyJump (jump chain), LocalForward/RemoteForward (tunnels). Hosts imported before under the same name are updated, not duplicated.</translation>
    </message>
    <message>
        <source>配置文件</source>
        <translation>Config file</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose File…</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>名称 / 位置</source>
        <translation>Name / Location</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>选择 OpenSSH 配置文件</source>
        <translation>Choose an OpenSSH Config File</translation>
    </message>
    <message>
        <source>请输入 %1 的私钥密码</source>
        <translation>Enter the passphrase of %1</translation>
    </message>
    <message>
        <source>密码不正确，请重新输入 %1 的私钥密码</source>
        <translation>Wrong passphrase. Enter the passphrase of %1 again</translation>
    </message>
    <message>
        <source>正在读取 %1 …</source>
        <translation>Reading %1…</translation>
    </message>
    <message>
        <source>找不到文件 %1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>没有导入任何主机：%1</source>
        <translation>No hosts were imported: %1</translation>
    </message>
    <message>
        <source>已从 %1 导入 %2 台主机（新增 %3，更新 %4）；证书新增 %5，已存在 %6；%7 行未能导入。</source>
        <translation>Hosts imported from %1: %2 (%3 new, %4 updated); keys: %5 new, %6 already stored; lines not imported: %7.</translation>
    </message>
    <message>
        <source>主机 (%1)</source>
        <translation>Hosts (%1)</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>经 %1</source>
        <translation>via %1</translation>
    </message>
    <message>
        <source>证书 %1</source>
        <translation>key %1</translation>
    </message>
    <message>
        <source>隧道 +%1</source>
        <translation>tunnels +%1</translation>
    </message>
    <message>
        <source>未能导入的行 (%1)</source>
        <translation>Lines not imported (%1)</translation>
    </message>
    <message>
        <source>提示 (%1)</source>
        <translation>Notes (%1)</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>StatusBarEntries</name>
    <message>
        <source>编辑器</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>当前暂无文件在编辑</source>
        <translation>No files are being edited</translation>
    </message>
    <message>
        <source>批执行</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>批量执行</source>
        <translation>Send to All Sessions</translation>
    </message>
    <message>
        <source>隧道</source>
        <translation>Tunnels</translation>
    </message>
    <message>
        <source>SSH隧道</source>
        <translation>SSH Tunnels</translation>
    </message>
    <message>
        <source>高亮</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>自定义高亮</source>
        <translation>Custom Highlighting</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>重连</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>小O助手</source>
        <translation>O Assistant</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>快捷命令</source>
        <translation>Snippets</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>会话录制</source>
        <translation>Session Recording</translation>
    </message>
</context>
<context>
    <name>StorageInfoCard</name>
    <message>
        <source>磁盘信息</source>
        <translation>Disks</translation>
    </message>
</context>
<context>
    <name>StoreDamageNotice</name>
    <message>
        <source>部分记录已移到一边</source>
        <translation>Some records were set aside</translation>
    </message>
    <message>
        <source>%1 中有 %2 条记录无法读取，已移到 %3。运行 orvane-cli store salvage --dir %3 可找回其中仍完好的记录。</source>
        <translation>%2 records of %1 could not be read and were set aside in %3. Run orvane-cli store salvage --dir %3 to bring back those still intact.</translation>
    </message>
</context>
<context>
    <name>SupervisoryControl</name>
    <message>
        <source>Cpu数据</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>内存数据</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>内存: %1% </source>
        <translation>Mem: %1% </translation>
    </message>
    <message>
        <source>文件管理: </source>
        <translation>Files: </translation>
    </message>
    <message>
        <source>选择网卡</source>
        <translation>Choose a network interface</translation>
    </message>
</context>
<context>
    <name>SyncPasswordDialogs</name>
    <message>
        <source>显示密码</source>
        <translation>Show the password</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>输入不能为空</source>
        <translation>Input must not be empty</translation>
    </message>
    <message>
        <source>两次密码输入不一致</source>
        <translation>The two entries differ</translation>
    </message>
    <message>
        <source>请设置云同步密码</source>
        <translation>Set the cloud sync password</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>请重复密码</source>
        <translation>Repeat the password</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>重要提示</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>云同步开启之前需设置同步密码:</source>
        <translation>Before cloud sync starts, set a sync password:</translation>
    </message>
    <message>
        <source>1.该密码仅保存在本地</source>
        <translation>1. The password is kept only on this computer</translation>
    </message>
    <message>
        <source>2.该密码用于加密您的主机数据，您的主机数据加密后才会同步云端</source>
        <translation>2. It encrypts your host data; your data goes to the cloud only encrypted</translation>
    </message>
    <message>
        <source>3.该密码请勿忘记，是您解密主机数据的唯一依据，丢失无法找回</source>
        <translation>3. Do not forget it: it is the only way to decrypt your data, and it cannot be recovered</translation>
    </message>
    <message>
        <source>4.主机数据通过多种加密算法进行加密，没有同步密码任何人无法获取您的主机数据</source>
        <translation>4. Without the sync password nobody can read your host data</translation>
    </message>
    <message>
        <source>5.如您之前使用过云同步，请输入之前的云同步密码</source>
        <translation>5. If you used cloud sync before, enter your earlier sync password</translation>
    </message>
    <message>
        <source>我已知晓</source>
        <translation>I understand</translation>
    </message>
    <message>
        <source>1.本功能仅用于本地同步密码输入错误导致无法解密云端同步数据时使用</source>
        <translation>1. Use this only when a wrongly entered local sync password keeps the cloud data from decrypting</translation>
    </message>
    <message>
        <source>2.仅清除本地的同步密码</source>
        <translation>2. Only the local sync password is cleared</translation>
    </message>
    <message>
        <source>3.不会影响任何已同步的数据</source>
        <translation>3. No synced data is affected</translation>
    </message>
    <message>
        <source>不适用于忘记同步密码的情况！</source>
        <translation>It does not help if you forgot the sync password!</translation>
    </message>
    <message>
        <source>我已知晓,确认重置</source>
        <translation>I understand, reset</translation>
    </message>
    <message>
        <source>重置失败</source>
        <translation>Reset failed</translation>
    </message>
    <message>
        <source>已重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>本地同步密码已被重置!</source>
        <translation>The local sync password has been reset!</translation>
    </message>
    <message>
        <source>同步成功</source>
        <translation>Sync succeeded</translation>
    </message>
    <message>
        <source>同步完成</source>
        <translation>Sync done</translation>
    </message>
    <message>
        <source>全部数据已同步完成</source>
        <translation>All data has been synchronised</translation>
    </message>
    <message>
        <source>无法同步</source>
        <translation>Cannot sync</translation>
    </message>
    <message>
        <source>未登录，请先选择登录</source>
        <translation>Not signed in; please sign in first</translation>
    </message>
    <message>
        <source>请稍等</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>另一个同步正在进行</source>
        <translation>Another sync is running</translation>
    </message>
    <message>
        <source>同步失败</source>
        <translation>Sync failed</translation>
    </message>
    <message>
        <source>信息解密失败，请检查同步密码是否正确</source>
        <translation>The data could not be decrypted; please check the sync password</translation>
    </message>
    <message>
        <source>无法连接云服务，请稍后重试</source>
        <translation>The cloud service cannot be reached; please try again later</translation>
    </message>
    <message>
        <source>云端备份不完整或无法读取，本地数据未改动</source>
        <translation>The cloud backup is incomplete or unreadable; nothing here was changed</translation>
    </message>
</context>
<context>
    <name>TabbedDialog</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TermEditor</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>保存 (Ctrl+S)</source>
        <translation>Save (Ctrl+S)</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>查找内容...</source>
        <translation>Find…</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>关闭搜索</source>
        <translation>Close Search</translation>
    </message>
    <message>
        <source>文件不存在：</source>
        <translation>File not found: </translation>
    </message>
    <message>
        <source>内容已保存</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>未找到 &quot;</source>
        <translation>Not found: &quot;</translation>
    </message>
</context>
<context>
    <name>TermHints</name>
    <message>
        <source>使用AI查询</source>
        <translation>Ask AI</translation>
    </message>
    <message>
        <source>历史命令</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>TermLog</name>
    <message>
        <source>会话录制列表</source>
        <translation>Session Recordings</translation>
    </message>
    <message>
        <source>打开日志目录</source>
        <translation>Open Log Folder</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>Cannot open</translation>
    </message>
    <message>
        <source>暂无录制</source>
        <translation>No recordings yet</translation>
    </message>
    <message>
        <source>---- 清屏/重置命令触发（检测到控制序列: </source>
        <translation>---- Screen cleared or reset (control sequence: </translation>
    </message>
    <message>
        <source>）----</source>
        <translation>) ----</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Playback speed</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>此录制没有时间信息，已直接显示全部内容</source>
        <translation>This recording has no timing; shown in full at once</translation>
    </message>
</context>
<context>
    <name>TermLogic</name>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
</context>
<context>
    <name>TermModel</name>
    <message>
        <source>──── 已重新连接 %1 ────</source>
        <translation>──── Reconnected at %1 ────</translation>
    </message>
</context>
<context>
    <name>TermPage</name>
    <message>
        <source>分屏</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>监控区</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>终端区</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>请选择一个视图类型</source>
        <translation>Choose a view</translation>
    </message>
</context>
<context>
    <name>TermTab</name>
    <message>
        <source>主机</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>向左滚动</source>
        <translation>Scroll left</translation>
    </message>
    <message>
        <source>向右滚动</source>
        <translation>Scroll right</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭其他标签</source>
        <translation>Close Other Tabs</translation>
    </message>
    <message>
        <source>复制为新标签</source>
        <translation>Duplicate Tab</translation>
    </message>
    <message>
        <source>复制IP地址</source>
        <translation>Copy IP Address</translation>
    </message>
    <message>
        <source>分屏到右侧</source>
        <translation>Split to the Right</translation>
    </message>
</context>
<context>
    <name>TermWidget</name>
    <message>
        <source>连接已断开,按回车键或点击最下方重连按钮重连</source>
        <translation>Disconnected. Press Enter or click Reconnect at the bottom to reconnect</translation>
    </message>
    <message>
        <source>无法打开链接</source>
        <translation>Cannot open the link</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>你好</source>
        <translation>Hello</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>问问小O助手</source>
        <translation>Ask the O Assistant</translation>
    </message>
</context>
<context>
    <name>TermWiring</name>
    <message>
        <source>无法录制</source>
        <translation>Cannot record</translation>
    </message>
    <message>
        <source>无法发送</source>
        <translation>Cannot send</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>打开回放工具</source>
        <translation>Open Recordings</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>会话录制中</source>
        <translation>Recording the session</translation>
    </message>
    <message>
        <source>会话录制</source>
        <translation>Session Recording</translation>
    </message>
    <message>
        <source>跳板机 %1/%2: %3</source>
        <translation>Jump host %1/%2: %3</translation>
    </message>
    <message>
        <source>已停止录制</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>已开始录制</source>
        <translation>Recording started</translation>
    </message>
</context>
<context>
    <name>TerminalFindBar</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match Case</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular Expression</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>无结果</source>
        <translation>No results</translation>
    </message>
</context>
<context>
    <name>TerminalTab</name>
    <message>
        <source>终端设置</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>请选择终端编码分组</source>
        <translation>Choose an encoding</translation>
    </message>
    <message>
        <source>终端编码</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>终端按此编码解码服务器输出并编码键盘输入；中文 Linux 主机通常为 utf-8，旧系统可能使用 gbk 或 big5。</source>
        <translation>The terminal decodes the server&apos;s output and encodes your typing with this encoding; Linux hosts usually use utf-8, older Chinese systems may use gbk or big5.</translation>
    </message>
</context>
<context>
    <name>TopProcesses</name>
    <message>
        <source>[解析失败]</source>
        <translation>[unreadable]</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>清空已完成的任务</source>
        <translation>Clear Finished</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>打开失败</source>
        <translation>Could not open</translation>
    </message>
    <message>
        <source>当前任务数量: </source>
        <translation>Transfers: </translation>
    </message>
</context>
<context>
    <name>TransferRowDelegate</name>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>在文件夹中显示</source>
        <translation>Show in Folder</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在打包…</source>
        <translation>Packing…</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>连接中断，重连后继续</source>
        <translation>Connection lost; resumes after reconnecting</translation>
    </message>
    <message>
        <source>失败: </source>
        <translation>Failed: </translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>类型: </source>
        <translation>Type: </translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>上传</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
</context>
<context>
    <name>TunnelWidget</name>
    <message>
        <source>2.如远程无法监听0.0.0.0请检查/etc/ssh/sshd_config配置，打开[GatewayPorts yes]以及[AllowTcpForwarding yes]</source>
        <translation>2. If the server cannot listen on 0.0.0.0, check /etc/ssh/sshd_config and turn on [GatewayPorts yes] and [AllowTcpForwarding yes]</translation>
    </message>
    <message>
        <source>端口转发</source>
        <translation>Port Forwarding</translation>
    </message>
    <message>
        <source>已转发端口</source>
        <translation>Forwarded Ports</translation>
    </message>
    <message>
        <source>添加端口转发</source>
        <translation>Add Port Forward</translation>
    </message>
    <message>
        <source>本地地址</source>
        <translation>Local address</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>目标地址</source>
        <translation>Target address</translation>
    </message>
    <message>
        <source>本地端口</source>
        <translation>Local port</translation>
    </message>
    <message>
        <source>目标端口</source>
        <translation>Target port</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>本地</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>远程</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>转发端口</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>1.可使用netstat -tuln命令查看端口监听情况</source>
        <translation>1. Use netstat -tuln to see which ports are listening</translation>
    </message>
    <message>
        <source>%1: 本地的%2:%3 → 转发至远程的%4:%5</source>
        <translation>%1: local %2:%3 → remote %4:%5</translation>
    </message>
    <message>
        <source>%1: 远程的%2:%3 → 转发至本地的%4:%5</source>
        <translation>%1: remote %2:%3 → local %4:%5</translation>
    </message>
    <message>
        <source>未启动</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>启动中…</source>
        <translation>Starting…</translation>
    </message>
    <message>
        <source>运行中 · %1 个连接 · 发送 %2 · 接收 %3</source>
        <translation>Running · connections: %1 · sent %2 · received %3</translation>
    </message>
    <message>
        <source>启动失败: %1</source>
        <translation>Failed to start: %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>暂无转发配置</source>
        <translation>No port forwards yet</translation>
    </message>
    <message>
        <source>暂无备注</source>
        <translation>No note</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>请补充完整内容</source>
        <translation>Fill in every field</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>删除失败</source>
        <translation>Could not delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>该隧道已启动</source>
        <translation>Tunnel started</translation>
    </message>
    <message>
        <source>隧道启动失败: </source>
        <translation>The tunnel failed to start: </translation>
    </message>
    <message>
        <source>该隧道已停止</source>
        <translation>Tunnel stopped</translation>
    </message>
    <message>
        <source>将本地端口: %1 上的连接转发至服务器的: %2 端口</source>
        <translation>Forward connections to local port %1 to the server&apos;s port %2</translation>
    </message>
    <message>
        <source>将服务器端口: %1 上的连接转发至本地的: %2 端口</source>
        <translation>Forward connections to the server&apos;s port %1 to local port %2</translation>
    </message>
    <message>
        <source>远程监听地址</source>
        <translation>Remote listen address</translation>
    </message>
    <message>
        <source>该隧道已删除</source>
        <translation>The tunnel was deleted</translation>
    </message>
</context>
<context>
    <name>UpdateDownload</name>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>服务器回答 %1</source>
        <translation>The server answered %1</translation>
    </message>
</context>
<context>
    <name>UpdateVersion</name>
    <message>
        <source>发现新版本🎉</source>
        <translation>A new version is available 🎉</translation>
    </message>
    <message>
        <source>本次更新内容如下:</source>
        <translation>What&apos;s in this update:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Download complete</translation>
    </message>
    <message>
        <source>新版本已保存到 %1，请自行安装</source>
        <translation>The new version was saved to %1. Install it yourself</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>因网络原因下载新版本失败，请稍后重试（%1）</source>
        <translation>The new version could not be downloaded because of a network problem. Try again later (%1)</translation>
    </message>
</context>
<context>
    <name>UseCommand</name>
    <message>
        <source>命令参数: </source>
        <translation>Parameters: </translation>
    </message>
    <message>
        <source>发送到当前窗口</source>
        <translation>Send to This Session</translation>
    </message>
    <message>
        <source>发送到全部窗口</source>
        <translation>Send to All Sessions</translation>
    </message>
    <message>
        <source>命令发送窗口</source>
        <translation>Send Snippet</translation>
    </message>
    <message>
        <source>发送的命令</source>
        <translation>Command to send</translation>
    </message>
    <message>
        <source>参数为空</source>
        <translation>A parameter is empty</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Could not send</translation>
    </message>
    <message>
        <source>没有打开的会话</source>
        <translation>No session is open</translation>
    </message>
</context>
<context>
    <name>UserInfo</name>
    <message>
        <source>账户信息</source>
        <translation>Account information</translation>
    </message>
    <message>
        <source>用户ID</source>
        <translation>User ID</translation>
    </message>
    <message>
        <source>注册时间</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>陪伴天数</source>
        <translation>Days together</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>未设置用户名</source>
        <translation>No user name</translation>
    </message>
    <message>
        <source>未设置邮箱</source>
        <translation>No e-mail</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> days</translation>
    </message>
</context>
<context>
    <name>ZmodemPrompts</name>
    <message>
        <source>保存 %1 到…</source>
        <translation>Save %1 to…</translation>
    </message>
    <message>
        <source>选择要发送的文件</source>
        <translation>Choose Files to Send</translation>
    </message>
</context>
<context>
    <name>ZmodemStrip</name>
    <message>
        <source>发送</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Receiving</translation>
    </message>
    <message>
        <source>等待选择…</source>
        <translation>Waiting for your choice…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消传输</source>
        <translation>Cancel the transfer</translation>
    </message>
</context>
</TS>
