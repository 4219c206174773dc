// Accounts, the player's profile and what the dashboard shows of them.
#include <filesystem>
#include <fstream>

#include "localservice/Api.h"
#include "localservice/Passwords.h"

namespace localservice {

namespace fs = std::filesystem;

namespace {

// Shared by both ways an account is made, the first social login and the sign-up form, so that
// they start alike.
const int kStartCoins = 200;
const int kStartCannons = 3;
const char* const kDefaultPicture = "/profile/default_male.png";

bool validEmail(const std::string& e) {
    if (e.size() > 254) return false;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos)
        return false;
    auto dot = e.find('.', at);
    if (dot == std::string::npos || dot == at + 1 || dot + 1 >= e.size()) return false;
    // Line breaks must not get through, because the address is written into the To line of a mail.
    // The bytes are taken as unsigned so that those of UTF-8 letters, from 0x80 up, do not turn
    // negative and count as control characters.
    for (unsigned char ch : e)
        if (ch <= ' ' || ch == 0x7f || ch == '<' || ch == '>' || ch == ',' || ch == ';')
            return false;
    return true;
}

// Anything but "female" gives 1, an empty text included. A caller that must refuse other words has
// to check them first, as updateGender does.
int genderOf(const std::string& g) {
    return g == "female" ? 2 : 1;
}

// Writes one mail to the outbox instead of sending it.
void toOutbox(State& st, const std::string& to, const std::string& subject,
              const std::string& text) {
    // The counter is read and then written back, so the caller must hold a write transaction and
    // commit it. With no counter stored yet the first mail is number 1, in 1.eml.
    int64_t seq = st.db().scalar("SELECT value FROM meta WHERE key = 'mails'").value_or(0) + 1;
    st.db().run("INSERT OR REPLACE INTO meta (key, value) VALUES ('mails', ?)",
                std::to_string(seq));
    auto path = fs::path(st.dataPath("outbox")) / (std::to_string(seq) + ".eml");
    std::ofstream out(path, std::ios::binary);
    out << "To: " << to << "\r\nFrom: Pictowits <no-reply@localhost>\r\nSubject: " << subject
        << "\r\n\r\n"
        << text << "\r\n";
    st.log().line("mail to the outbox: " + path.filename().string() + " (" + subject + ")");
}

// The reply is a list with one object in it. Json::array is spelled out so that the outer braces
// are taken as a list, whatever they hold.
Json popUpText(const std::string& text) {
    return Json::array({{{"Order", 1},
                         {"Type", 2},
                         {"Text", text},
                         {"FontType", "1"},
                         {"FontSize", 16},
                         {"FontColor", "#000000"},
                         {"RgbColor", {{"R", 0}, {"G", 0}, {"B", 0}}},
                         {"IsFooter", false}}});
}

// Stores an uploaded picture under a fresh name and gives its static path.
std::string storePicture(State& st, const User& u, const FormFile& f) {
    // A new number for each upload means a new name, such as 1001_5.jpg after picture 4, so a
    // changed picture also gets a changed address. As with the mails, the caller holds the
    // transaction.
    int64_t seq = st.db().scalar("SELECT value FROM meta WHERE key = 'pictures'").value_or(0) + 1;
    st.db().run("INSERT OR REPLACE INTO meta (key, value) VALUES ('pictures', ?)",
                std::to_string(seq));
    std::string name = u.ids + "_" + std::to_string(seq) + ".jpg";
    auto dir = fs::path(st.dataPath("pictures"));
    // Written under a temporary name in the same folder and then renamed, so no one asking for the
    // final name gets half a picture.
    auto tmp = dir / (name + ".part");
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary);
        out.write(f.content.data(), static_cast<std::streamsize>(f.content.size()));
        if (!out) throw std::runtime_error("cannot write a picture");
    }
    fs::rename(tmp, dir / name);
    // This is the path players' rows keep and the server serves, not the place on disk, which is
    // the pictures folder.
    return "/profile/" + name;
}

// The first profile error of a name, address or password; empty when there is none.
std::string profileError(const std::string& first, const std::string& last,
                         const std::string& email, const std::string* password) {
    // The order decides which error is told when several apply. The result is a key for errorText,
    // not a text to show. A null password skips the password checks, and the length counts bytes,
    // so 5 fails and 6 passes.
    if (first.empty()) return "EmptyFirstName";
    if (last.empty()) return "EmptyLastName";
    if (email.empty()) return "EmptyEmail";
    if (!validEmail(email)) return "InvalidCharacters";
    if (password && password->empty()) return "EmptyPassword";
    if (password && password->size() < 6) return "LessThan6Characters";
    return {};
}

}  // namespace

// Account 0 signs in by address and password, 1 by a social id, which also creates the player on
// first use. Both store the device details and then build the dashboard in that same transaction.
Result login(Ctx& c) {
    int64_t account = c.num("Account");
    if (account == 0) {
        if (!c.has("Password")) return c.fail("missing key Password");
        std::optional<User> u;
        {
            // This transaction only fetches the player and ends before the password check, which
            // is slow by design and would otherwise hold up other requests.
            State::Tx tx(c.st);
            u = c.st.userByEmail(c.text("Email"));
        }
        // An unknown address, a player without a password (one made by a social login) and a wrong
        // password all get the same answer, so the reply does not tell which it was.
        if (!u || u->passHash.empty() || !verifyPassword(c.text("Password"), u->passHash))
            return Result::fail(errorText("InvalidEmailOrPassword"));
        State::Tx tx(c.st);
        c.st.db().run("UPDATE users SET app_version = ?, device_id = ?, os = ? WHERE row = ?",
                      c.num("appVersion"), c.text("device_id"), c.num("os"), u->row);
        // The player may have been removed while the password was checked. The UPDATE then simply
        // matches no row, so only this second read notices it. It also gives the dashboard the new
        // values.
        u = c.st.userByRow(u->row);
        if (!u) return c.fail("the player is gone");
        Json d = dashboardOf(c.st, *u, c);
        tx.commit();
        return Result::with(d);
    }
    if (account != 1) return c.fail("key Account must be 0 or 1");
    // The social network's id comes without proof; the stand-in serves one machine and trusts it.
    if (!c.has("id")) return c.fail("missing key id");
    std::string socialId = c.text("id");
    if (socialId.empty()) return c.fail("key id is empty");
    State::Tx tx(c.st);
    auto u = c.st.userBySocialId(socialId);
    // Optional fields fall back to something usable here instead of failing, since the player
    // typed none of them and could not correct them.
    if (!u) {
        User n;
        n.socialId = socialId;
        n.firstName = c.has("first_name") ? c.text("first_name") : "";
        n.lastName = c.has("last_name") ? c.text("last_name") : "";
        n.gender = genderOf(c.has("gender") ? c.text("gender") : "");
        // 0 stands for a place that is not given or not known, and it becomes country 1.
        int country = c.has("location") ? countryByName(c.text("location")) : 0;
        n.countryId = country ? country : 1;
        std::string email = c.text("Email");
        // A malformed address, or one that another player holds, is left out and the login goes on
        // without it.
        if (validEmail(email) && !c.st.userByEmail(email)) n.email = email;
        n.picture = kDefaultPicture;
        n.coins = kStartCoins;
        n.cannons = kStartCannons;
        n.appVersion = static_cast<int>(c.num("appVersion"));
        // Reads the row back, so that what follows works with the stored player, including the ids
        // given to it.
        u = c.st.userByRow(c.st.addUser(n));
    }
    // Runs for new and returning players alike. For a new one it adds the device and os, which
    // were not set above.
    c.st.db().run("UPDATE users SET app_version = ?, device_id = ?, os = ? WHERE row = ?",
                  c.num("appVersion"), c.text("device_id"), c.num("os"), u->row);
    u = c.st.userByRow(u->row);
    Json d = dashboardOf(c.st, *u, c);
    tx.commit();
    return Result::with(d);
}

Result signUp(Ctx& c) {
    std::string first = c.text("first_name"), last = c.text("last_name");
    std::string email = c.text("email"), password = c.text("password");
    // Whatever can be judged without the database is refused first, before the costly hash and
    // before any transaction.
    if (auto e = profileError(first, last, email, &password); !e.empty())
        return Result::fail(errorText(e));
    int country = static_cast<int>(c.num("countryId"));
    if (!knownCountry(country)) return Result::fail(errorText("EmptyLocation"));
    // Hashed before the transaction opens, because the iterations make it slow. The price is a
    // wasted hash when the address turns out to be taken.
    std::string hash = hashPassword(password, c.st.options().passwordIterations);
    State::Tx tx(c.st);
    // Checked inside the transaction that adds the player, so that the answer still holds when the
    // row is written.
    if (c.st.userByEmail(email)) return Result::fail(errorText("DuplicateEmail"));
    User n;
    n.email = email;
    n.passHash = hash;
    n.firstName = first;
    n.lastName = last;
    n.gender = genderOf(c.text("gender"));
    n.countryId = country;
    n.picture = kDefaultPicture;
    n.coins = kStartCoins;
    n.cannons = kStartCannons;
    // An empty version is stored as 0 and is not handed to the number reader.
    std::string version = c.text("appversion");
    n.appVersion = version.empty() ? 0 : static_cast<int>(c.num("appversion"));
    auto u = c.st.userByRow(c.st.addUser(n));
    c.st.db().run("UPDATE users SET device_id = ?, os = ? WHERE row = ?", c.text("device_id"),
                  c.num("os"), u->row);
    // The picture is optional and comes after the player is added, because its file name is made
    // from the new player's ids.
    if (auto f = c.files.find("profileImg"); f != c.files.end())
        c.st.db().run("UPDATE users SET picture = ? WHERE row = ?",
                      storePicture(c.st, *u, f->second), u->row);
    tx.commit();
    // Logged after the commit, so the line stands only for a player who was really stored.
    c.st.log().line("signed up player " + u->ids);
    return Result::none();
}

Result addProfileImage(Ctx& c) {
    auto f = c.files.find("profileImg");
    if (f == c.files.end()) return c.fail("missing file part profileImg");
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    std::string path = storePicture(c.st, *u, f->second);
    c.st.db().run("UPDATE users SET picture = ? WHERE row = ?", path, u->row);
    tx.commit();
    // The row keeps the bare path and only the reply turns it into a full link, so stored pictures
    // do not depend on the server's address.
    return Result::with({{"Link", c.url(path)}});
}

// The reply is the same whether or not the address belongs to a player. The mail goes to the
// address as stored, and that is checked again because it ends up in a mail header.
Result passwordRecovery(Ctx& c) {
    std::string to = c.text("toMail");
    State::Tx tx(c.st);
    if (auto u = c.st.userByEmail(to); u && validEmail(u->email))
        toOutbox(c.st, u->email, "Your Pictowits password",
                 "Hi " + u->firstName +
                     ",\r\n\r\nsomeone asked to recover the password of the Pictowits account of "
                     "this address. Passwords are kept only as salted hashes, so none can be "
                     "sent; if you still know it, change it in the profile editor.");
    // Also keeps the mail counter that toOutbox raised; without the commit the next mail could
    // take the same number.
    tx.commit();
    return Result::with(
        popUpText("If this address belongs to a player, a mail with help is on its way."));
}

Result sendMailConfirmation(Ctx& c) {
    std::string to = c.text("toMail");
    State::Tx tx(c.st);
    // As in the recovery, an address no one holds is passed over in silence and the reply stays
    // the same.
    if (auto u = c.st.userByEmail(to); u && validEmail(u->email))
        toOutbox(c.st, u->email, "Please confirm your e-mail address",
                 "Hi " + u->firstName + ",\r\n\r\nthis address was given for a Pictowits account.");
    tx.commit();
    return Result::none();
}

// Fetches the player, checks and hashes outside any transaction, then writes in a second one. The
// two hash runs are the slow part and hold nothing up.
Result updatePassword(Ctx& c) {
    std::string oldPassword = c.text("oldPassword"), newPassword = c.text("newPassword");
    std::optional<User> u;
    {
        State::Tx tx(c.st);
        u = c.st.userByIds(c.text("userId"));
    }
    if (!u) return c.fail("no player with this userId");
    // A player without a password gets the same error as for a wrong one, so a first password
    // cannot be set here.
    if (u->passHash.empty() || !verifyPassword(oldPassword, u->passHash))
        return Result::fail(errorText("OldPasswordNotMatch"));
    if (newPassword.empty()) return Result::fail(errorText("EmptyPassword"));
    if (newPassword.size() < 6) return Result::fail(errorText("LessThan6Characters"));
    std::string hash = hashPassword(newPassword, c.st.options().passwordIterations);
    State::Tx tx(c.st);
    // Only over the hash that was checked: a change in between wins.
    c.st.db().run("UPDATE users SET pass_hash = ? WHERE row = ? AND pass_hash = ?", hash, u->row,
                  u->passHash);
    // The count is 0 when the hash was changed or the player removed since the first read. Leaving
    // here skips the commit.
    if (c.st.db().changes() != 1) return Result::fail(errorText("OldPasswordNotMatch"));
    tx.commit();
    return Result::none();
}

Result updateUserName(Ctx& c) {
    std::string first = c.text("firstName"), last = c.text("lastName");
    if (first.empty()) return Result::fail(errorText("EmptyFirstName"));
    if (last.empty()) return Result::fail(errorText("EmptyLastName"));
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    c.st.db().run("UPDATE users SET first_name = ?, last_name = ? WHERE row = ?", first, last,
                  u->row);
    tx.commit();
    return Result::none();
}

Result updateGender(Ctx& c) {
    std::string g = c.text("gender");
    // Needed because genderOf would quietly turn any other word into 1.
    if (g != "male" && g != "female") return c.fail("key gender must be \"male\" or \"female\"");
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    c.st.db().run("UPDATE users SET gender = ? WHERE row = ?", genderOf(g), u->row);
    tx.commit();
    return Result::none();
}

Result updateEmail(Ctx& c) {
    std::string mail = c.text("mail");
    if (mail.empty()) return Result::fail(errorText("EmptyEmail"));
    if (!validEmail(mail)) return Result::fail(errorText("InvalidCharacters"));
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    // The player's own row is let through, so saving an unchanged address is no error.
    if (auto other = c.st.userByEmail(mail); other && other->row != u->row)
        return Result::fail(errorText("DuplicateEmail"));
    c.st.db().run("UPDATE users SET email = ? WHERE row = ?", mail, u->row);
    tx.commit();
    return Result::none();
}

Result facebookConnect(Ctx& c) {
    std::string socialId = c.text("facebookId");
    if (socialId.empty()) return c.fail("key facebookId is empty");
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    // One social id may belong to one player only, as login looks players up by it. Connecting the
    // same id to the same player again is allowed.
    if (auto other = c.st.userBySocialId(socialId); other && other->row != u->row)
        return Result::fail(errorText("DuplicateFacebookId"));
    c.st.db().run("UPDATE users SET social_id = ? WHERE row = ?", socialId, u->row);
    tx.commit();
    return Result::none();
}

Result updateCountry(Ctx& c) {
    int country = static_cast<int>(c.num("CountryId"));
    if (!knownCountry(country)) return c.fail("no country with this CountryId");
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("UserId"));
    if (!u) return c.fail("no player with this UserId");
    // The country is stored and the rank counted in one transaction, so the rank fits the state
    // being saved.
    c.st.db().run("UPDATE users SET country_id = ? WHERE row = ?", country, u->row);
    // The rank among the country's players by wins; ties share the better rank.
    int64_t better =
        c.st.db()
            .scalar(
                "SELECT count(*) FROM users WHERE country_id = ? AND is_bot = 0 AND "
                "(SELECT ifnull(sum(wins),0) FROM wins WHERE user_row = users.row) > ?",
                country, static_cast<int64_t>(c.st.totalWins(u->row)))
            .value_or(0);
    tx.commit();
    // Counts those with strictly more wins and adds one. With wins of 9, 7, 7 and 4 both sevens
    // have one player ahead and rank 2, while the four has three ahead and ranks 4. Bots are not
    // counted, and players without any wins count as 0.
    return Result::with(better + 1);
}

Result getUser(Ctx& c) {
    // A read transaction gives all the queries behind the summary one consistent state, and there
    // is nothing to commit.
    State::ReadTx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    return Result::with(userSummaryOf(c.st, *u, c));
}

Result getUserDashboardData(Ctx& c) {
    State::ReadTx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    return Result::with(dashboardOf(c.st, *u, c));
}

Result clearNotifications(Ctx& c) {
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("Id"));
    if (!u) return c.fail("no player with this Id");
    // Marks the notifications as seen and keeps the rows. The bound protects those that came after
    // the client last looked: with UpTo 40, number 41 stays unseen.
    c.st.db().run("UPDATE notifications SET acked = 1 WHERE to_user = ? AND id <= ?", u->row,
                  c.num("UpTo"));
    tx.commit();
    return Result::with(nullptr);
}

Result markUserEventAsShown(Ctx& c) {
    State::Tx tx(c.st);
    c.st.db().run("UPDATE user_events SET shown = 1 WHERE id = ?", c.num("eventId"));
    tx.commit();
    return Result::with(nullptr);
}

Result getUserCategories(Ctx& c) {
    State::ReadTx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    return Result::with(categoriesOf(c.st, *u));
}

Result getAllCategories(Ctx& c) {
    State::ReadTx tx(c.st);
    // The player is looked up only to refuse unknown ids; the list itself is the same for
    // everyone.
    if (!c.st.userByIds(c.text("userId"))) return c.fail("no player with this userId");
    // Starts as an empty list, so that having no categories gives [] and not null.
    Json list = Json::array();
    for (auto& [id, name] : c.st.categories()) list.push_back({{"Id", id}, {"Name", name}});
    return Result::with(list);
}

}  // namespace localservice
