/*
 * Serves the account endpoints: log-in, registration, e-mail codes, changes of address and
 * password, account details and log-out. accountRequest() picks the handler from the route; the
 * handlers check their input, apply rate limits, work on the database and answer with an Envelope.
 * They share the tables users, tokens, email_codes and the rate limit buckets. A refusal goes
 * through fail(), which does not return, and the lines after such a call rely on that. Codes and
 * tokens are stored as SHA-256 hashes, so a lookup must hash exactly the same text as the write
 * did.
 */
#include "server/handler_support.h"
#include "server/mailer.h"
#include "server/options.h"
#include "server/security.h"
#include "server/server_log.h"

#include "api/account.h"

namespace orvane::server {

using namespace api;

namespace {

// In milliseconds, like nowMs(); the spans below are multiples of it, so codeLifetime is 600,000.
constexpr qint64 minute = 60'000;
constexpr qint64 codeLifetime = 10 * minute;
constexpr int codeAttempts = 5;
constexpr qsizetype maxPassword = 256;

// A hash to verify against when the account does not exist, so that a
// wrong name takes as long as a wrong password.
const QString& decoyHash()
{
    static const QString hash = hashPassword(QStringLiteral("decoy password, never matched"));
    return hash;
}

// The form in which addresses are stored and compared. The hash of an e-mail code includes the
// address too, so the side that sends a code and the side that checks it must both pass it through
// here.
QString normalisedEmail(const QString& address)
{
    return address.trimmed().toLower();
}

// The columns are read by position, so the SELECT list and the indexes below must change together.
// The token is handed back as given; the database holds just its hash.
UserRecord userRecord(SqlConnection& c, qint64 userId, const QString& token)
{
    const SqlRows rows = c.query("SELECT id, name, email, created_at, reg_ip, status FROM users WHERE id = ?", {userId});
    if (rows.empty())
        fail(codes::notSignedIn, QStringLiteral("the account no longer exists"));
    const SqlRow& r = rows[0];
    UserRecord u;
    u.id = r.text(0);
    u.name = r.text(1);
    u.email = r.text(2);
    u.createAt = isoTime(r.integer(3));
    u.regIp = r.text(4);
    u.source = QStringLiteral("orvane-server");
    u.token = token;
    u.status = r.integer(5);
    return u;
}

// Checks a code sent to `address` and uses it up. A wrong code counts
// against the code's attempts; the count is committed even though the
// request then fails.
void useCode(SqlConnection& c, const QString& address, const QString& code)
{
    const bool ok = inTransaction(c, [&] {
        const SqlRows rows = c.query("SELECT code_hash, expires_at, attempts FROM email_codes WHERE email = ?", {address});
        // Wrong codes raise attempts from 0 to 5. The next try finds 5 and removes the row, even
        // if its code is right, and a new code has to be requested.
        if (rows.empty() || rows[0].integer(1) <= nowMs() || rows[0].integer(2) >= codeAttempts) {
            c.query("DELETE FROM email_codes WHERE email = ?", {address});
            return false;
        }
        if (rows[0].text(0) != sha256Hex(address + u':' + code.trimmed())) {
            c.query("UPDATE email_codes SET attempts = attempts + 1 WHERE email = ?", {address});
            return false;
        }
        // Deleting the row in the same transaction as the check makes a code good for one use.
        c.query("DELETE FROM email_codes WHERE email = ?", {address});
        return true;
    });
    if (!ok)
        fail(codes::badRequest,
            QStringLiteral("the verification code for %1 is wrong or has expired; ask for a new one").arg(address));
}

// Returns the plain token, which exists nowhere else on the server once the request is answered.
// The user's expired rows are cleared on the way. With 30 days, the lifetime is 30 * 24 * 60 *
// 60,000 = 2,592,000,000 ms, which is more than 32 bits hold, hence the cast.
QString startSession(SqlConnection& c, const Options& options, qint64 userId)
{
    const QString token = newToken();
    const qint64 now = nowMs();
    c.query("DELETE FROM tokens WHERE user_id = ? AND expires_at <= ?", {userId, now});
    c.query("INSERT INTO tokens (hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
        {sha256Hex(token), userId, now, now + qint64(options.tokenDays) * 24 * 60 * minute});
    return token;
}

Envelope login(ApiContext& ctx, const ApiRequest& request)
{
    QString error;
    auto form = LoginRequest::fromFields(formOf(request), &error);
    if (!form)
        fail(codes::badRequest, error);
    checkText(form->name, "name", 1, 254);
    // Answered in the same words as a wrong password.
    if (form->pwd.size() > maxPassword)
        fail(codes::badRequest, QStringLiteral("wrong name or password"));
    SqlConnection& c = ctx.db.connection();
    const qint64 now = nowMs();
    // The bucket is named after what was typed, so failures for a name without an account are
    // counted as well.
    const RateLimit perAccount{QStringLiteral("login-account:") + form->name.trimmed().toLower(),
        ctx.options.loginFailuresPerAccount, 15 * minute};
    const RateLimit perClient{QStringLiteral("login-client:") + request.clientIp, ctx.options.loginFailuresPerClient,
        15 * minute};
    // Looked at before the password is hashed, so a blocked caller costs no hashing. Failures are
    // counted further down, once the password has proved wrong.
    if (!withinRateLimit(c, perAccount, now) || !withinRateLimit(c, perClient, now))
        fail(codes::tooManyRequests, QStringLiteral("too many failed log-ins; try again in 15 minutes"));

    const SqlRows rows = c.query("SELECT id, pwd_hash, disabled FROM users WHERE name = ? OR email = ?",
        {form->name.trimmed(), normalisedEmail(form->name)});
    const bool known = !rows.empty();
    // verifyPassword() stands first so that it also runs for an unknown name; the other way round,
    // && would skip it and the answer would come sooner. The check of known still decides, because
    // the decoy's own text would match the decoy hash.
    const bool matches = verifyPassword(form->pwd, known ? rows[0].text(1) : decoyHash()) && known;
    if (!matches) {
        inTransaction(c, [&] {
            hitRateLimit(c, perAccount, now);
            hitRateLimit(c, perClient, now);
        });
        fail(codes::badRequest, QStringLiteral("wrong name or password"));
    }
    // Comes after the password check, so the disabled state is told just to someone who knows the
    // password.
    if (rows[0].integer(2) != 0)
        fail(codes::forbidden, QStringLiteral("this account is disabled"));
    const qint64 userId = rows[0].integer(0);
    const QString token = inTransaction(c, [&] {
        // The client's bucket is left alone, so a good log-in to one account does not wipe out
        // that client's failures on others.
        clearRateLimit(c, perAccount.bucket);
        return startSession(c, ctx.options, userId);
    });
    return Envelope::ok(userRecord(c, userId, token).toJson());
}

Envelope registerUser(ApiContext& ctx, const ApiRequest& request)
{
    RegisterRequest r = jsonRequest<RegisterRequest>(request);
    r.name = r.name.trimmed();
    r.email = normalisedEmail(r.email);
    checkText(r.name, "name", 1, 64);
    // Log-in looks the same text up as a name and as an address, so a name in the shape of an
    // address could stand for someone else's account.
    if (r.name.contains(u'@'))
        fail(codes::badRequest, QStringLiteral("a name must not hold \"@\" (it would read as an e-mail address)"));
    checkText(r.pwd, "pwd", 8, maxPassword);
    checkEmail(r.email);
    checkText(r.emailCode, "emailCode", 1, 16);
    SqlConnection& c = ctx.db.connection();
    // Counted before the name, the address and the code are looked at, so attempts refused for
    // those reasons use up the allowance too.
    if (!hitRateLimit(c, {QStringLiteral("register-client:") + request.clientIp, ctx.options.registrationsPerClient,
                             60 * minute},
            nowMs()))
        fail(codes::tooManyRequests, QStringLiteral("too many registrations from this address; try again later"));
    // These two look-ups come before useCode(), so a taken name does not cost the user the code.
    if (!c.query("SELECT 1 FROM users WHERE name = ?", {r.name}).empty())
        fail(codes::conflict, QStringLiteral("the name %1 is taken").arg(r.name));
    if (!c.query("SELECT 1 FROM users WHERE email = ?", {r.email}).empty())
        fail(codes::conflict, QStringLiteral("%1 already has an account").arg(r.email));
    useCode(c, r.email, r.emailCode);
    const QString hash = hashPassword(r.pwd);
    try {
        c.query("INSERT INTO users (name, email, pwd_hash, created_at, reg_ip) VALUES (?, ?, ?, ?, ?)",
            {r.name, r.email, hash, nowMs(), request.clientIp});
    } catch (const SqlError& e) {
        // Another registration may take the name or the address between the look-ups above and
        // this insert; the table's constraint then decides.
        if (e.kind() == SqlError::Kind::Constraint)
            fail(codes::conflict, QStringLiteral("the name or the address was registered a moment ago"));
        throw;
    }
    logLine(QStringLiteral("account registered: %1").arg(r.name));
    return Envelope::ok();
}

Envelope sendEmailCode(ApiContext& ctx, const ApiRequest& request)
{
    QString error;
    auto q = EmailCodeQuery::fromFields(request.query, &error);
    if (!q)
        fail(codes::badRequest, error);
    const QString address = normalisedEmail(q->email);
    checkEmail(address);
    SqlConnection& c = ctx.db.connection();
    const qint64 now = nowMs();
    const bool allowed = inTransaction(c, [&] {
        // The && stops at the first limit that refuses, so a request turned down by the minute
        // limit uses up nothing of the day's or the client's allowance.
        return hitRateLimit(c, {QStringLiteral("code-minute:") + address, ctx.options.codesPerMinute, minute}, now)
            && hitRateLimit(c, {QStringLiteral("code-day:") + address, ctx.options.codesPerDay, 24 * 60 * minute}, now)
            && hitRateLimit(c, {QStringLiteral("code-client:") + request.clientIp, ctx.options.codesPerClient,
                                   60 * minute},
                now);
    });
    if (!allowed)
        fail(codes::tooManyRequests, QStringLiteral("a code was sent to %1 a moment ago; please wait").arg(address));
    const QString code = newEmailCode();
    // One row per address: a new code replaces the old one, which stops working at once, and its
    // attempts start from 0 again.
    c.query("INSERT INTO email_codes (email, code_hash, expires_at, attempts) VALUES (?, ?, ?, 0)"
            " ON CONFLICT (email) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at,"
            " attempts = 0",
        {address, sha256Hex(address + u':' + code), now + codeLifetime});
    try {
        ctx.mailer.sendCode(address, code);
    } catch (const std::exception& e) {
        // The cause goes to the log; the caller gets a general message.
        logLine(QString::fromUtf8(e.what()));
        fail(codes::unavailable, QStringLiteral("the code could not be sent; please try again later"));
    }
    return Envelope::ok();
}

Envelope updateEmail(ApiContext& ctx, const ApiRequest& request)
{
    SqlConnection& c = ctx.db.connection();
    const qint64 userId = signedInUser(c, request);
    UpdateEmailRequest r = jsonRequest<UpdateEmailRequest>(request);
    const QString current = normalisedEmail(r.email), next = normalisedEmail(r.newEmail);
    checkEmail(current);
    checkEmail(next);
    const SqlRows rows = c.query("SELECT email FROM users WHERE id = ?", {userId});
    if (rows.empty() || rows[0].text(0) != current)
        fail(codes::badRequest, QStringLiteral("%1 is not this account's address").arg(current));
    // Both addresses have to prove themselves. The codes are used up one after the other, so a
    // wrong second code still costs the first.
    useCode(c, current, r.code);
    useCode(c, next, r.newCode);
    try {
        c.query("UPDATE users SET email = ? WHERE id = ?", {next, userId});
    } catch (const SqlError& e) {
        if (e.kind() == SqlError::Kind::Constraint)
            fail(codes::conflict, QStringLiteral("%1 already has an account").arg(next));
        throw;
    }
    return Envelope::ok();
}

Envelope updatePassword(ApiContext& ctx, const ApiRequest& request)
{
    UpdatePwdRequest r = jsonRequest<UpdatePwdRequest>(request);
    const QString address = normalisedEmail(r.email);
    checkEmail(address);
    checkText(r.password, "password", 8, maxPassword);
    SqlConnection& c = ctx.db.connection();
    const SqlRows rows = c.query("SELECT id FROM users WHERE email = ?", {address});
    // Runs before the missing account is reported, so whether an address has an account is told
    // just to someone who holds a code sent to it.
    useCode(c, address, r.code);
    if (rows.empty())
        fail(codes::notFound, QStringLiteral("no account has the address %1").arg(address));
    const qint64 userId = rows[0].integer(0);
    const QString hash = hashPassword(r.password);
    // Every other sign-in ends; the machine that changed it stays signed in.
    const QString keep = request.token.isEmpty() ? QString() : sha256Hex(request.token);
    // The new password and the end of the old sign-ins take effect together. The DELETE is tied to
    // the user, so a token of another account in the request saves none of this user's rows.
    inTransaction(c, [&] {
        c.query("UPDATE users SET pwd_hash = ? WHERE id = ?", {hash, userId});
        c.query("DELETE FROM tokens WHERE user_id = ? AND hash <> ?", {userId, keep});
    });
    return Envelope::ok();
}

} // namespace

api::Envelope accountRequest(ApiContext& ctx, const ApiRequest& request)
{
    switch (request.route->endpoint) {
    case Endpoint::Login:
        return login(ctx, request);
    case Endpoint::Register:
        return registerUser(ctx, request);
    case Endpoint::SendEmailCode:
        return sendEmailCode(ctx, request);
    case Endpoint::UpdateEmail:
        return updateEmail(ctx, request);
    case Endpoint::UpdatePwd:
        return updatePassword(ctx, request);
    case Endpoint::UserInfo: {
        SqlConnection& c = ctx.db.connection();
        return Envelope::ok(userRecord(c, signedInUser(c, request), request.token).toJson());
    }
    case Endpoint::Logout: {
        SqlConnection& c = ctx.db.connection();
        // The returned id is not needed here; the call is made for its check of the sign-in.
        signedInUser(c, request);
        c.query("DELETE FROM tokens WHERE hash = ?", {sha256Hex(request.token)});
        return Envelope::ok();
    }
    default:
        return Envelope::failure(codes::notFound, QStringLiteral("not served here"));
    }
}

} // namespace orvane::server
