// The merge driver and the review listing as git runs them: temporary
// repositories configured as the README says, two branches, `git merge`,
// and every merged file checked byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Keyboard.h"
#include "support/World.h"

namespace bw {
namespace {

#ifdef BW_PROGRAM
// The program under test, run as a separate process by git and by the tests. Without BW_PROGRAM
// the tests here are not compiled at all.
const std::string kProgram = BW_PROGRAM;

// A repository in a temporary folder (the current folder for its life),
// with the driver configured and the first commit on "main".
struct Repo {
    // Built before the constructor's body runs, so "git init" already works inside the temporary
    // folder.
    test::TempWorld folder{nullptr};

    Repo() {
        // Neither the machine's nor the user's git settings take part.
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        // With the user's settings shut out, git has no name or address for its commits; the four
        // variables below supply them. They are set in this process and inherited by each command
        // that Run starts.
        setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        setenv("GIT_AUTHOR_NAME", "a", 1);
        setenv("GIT_AUTHOR_EMAIL", "a@example.org", 1);
        setenv("GIT_COMMITTER_NAME", "a", 1);
        setenv("GIT_COMMITTER_EMAIL", "a@example.org", 1);
        // The branch is named outright because Merge checks out "main" by name, and git's default
        // may differ.
        Git("init -q -b main");
        // The README's lines.
        Git("config merge.brasswhirl.name 'brasswhirl: servers and modules'");
        // The outer double quotes are for this shell. The inner single quotes end up in the
        // setting, so the program's path stays one word when git runs it through a shell later.
        Git("config merge.brasswhirl.driver \"'" + kProgram + "' --merge %O %A %B %P\"");
        Git("config diff.brasswhirl.command \"'" + kProgram + "' --diff\"");
        folder.Write(".gitattributes", "gametext.dat merge=brasswhirl diff=brasswhirl\ncompany.dat merge=brasswhirl\n");
    }
    // The command's exit status; its output in `out`.
    int Run(const std::string& command) {
        // The shell empties out.txt before the command starts. "git add -A" therefore commits it
        // empty, and a later "git status" finds it empty again and does not list it.
        const int status = std::system((command + " >out.txt 2>&1").c_str());
        out = folder.Read("out.txt");
        // -1 stands for a command that did not exit by itself, such as one ended by a signal, so
        // it can't be taken for a real exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // ASSERT_EQ needs a function returning void and leaves only that function: a failed git
    // command is recorded, but the caller carries on.
    void Git(const std::string& args) { ASSERT_EQ(Run("git " + args), 0) << args << ": " << out; }
    void Commit(const std::string& world, const std::string& company = "") {
        folder.Write("gametext.dat", world);
        if (!company.empty()) folder.Write("company.dat", company);
        Git("add -A");
        // Git refuses a commit without changes, so each world committed must differ from the one
        // before it on its branch.
        Git("commit -q -m x");
    }
    // main holds `base`; branch "theirs" changes it to `theirs`, main to
    // `ours`; then main merges "theirs": the merge's exit status.
    int Merge(const std::string& base, const std::string& ours, const std::string& theirs,
              const std::string& baseCompany = "", const std::string& oursCompany = "",
              const std::string& theirsCompany = "") {
        Commit(base, baseCompany);
        Git("checkout -q -b theirs");
        Commit(theirs, theirsCompany);
        Git("checkout -q main");
        Commit(ours, oursCompany);
        // Run and not Git, because a conflict's exit status 1 is an answer some tests expect.
        return Run("git merge -q --no-edit theirs");
    }
    std::string out;
};

// A world given with "\n" between lines, written as the editor writes them.
std::string W(const std::string& text) {
    // The text must not hold CR LF already, or its lines would end in two CRs.
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
// Replaces the first match only, so `from` must be unique or come first. If it isn't found, the
// test fails and the world is returned unchanged.
std::string Edit(std::string world, const std::string& from, const std::string& to) {
    const size_t at = world.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? world : world.replace(at, from.size(), to);
}

const std::string kBase = W(
    "#010.010.000.1 ALPHA\n"
    "AA01**** GATE\n(GO):AA02\nTWO\nTHREE\nFOUR\n****END\n"
    "AA02**** HALL\nX\n****END\n"
    "#CLOSE#\n");

TEST(GitMerge, ChangesApartMergeClean) {
    const std::string cc = W("CC01**** NEW ONE\nA\n****END\n"), dd = W("DD01**** NEW TWO\nB\n****END\n");
    // Reaches from the end of AA01 into the head of AA02, since "****END" alone occurs twice. Both
    // sides insert at this same spot, and the merged file must hold ours first, then theirs.
    const std::string afterGate = W("****END\nAA02**** HALL");
    struct Case {
        const char* what;
        std::string ours, theirs, merged;
    } cases[] = {
        {"modules added after the same module", Edit(kBase, afterGate, W("****END\n") + cc + "AA02**** HALL"),
         Edit(kBase, afterGate, W("****END\n") + dd + "AA02**** HALL"),
         Edit(kBase, afterGate, W("****END\n") + cc + dd + "AA02**** HALL")},
        {"different lines of one module", Edit(kBase, "TWO", "2"), Edit(kBase, "FOUR", "4"),
         Edit(Edit(kBase, "TWO", "2"), "FOUR", "4")},
    };
    for (const Case& c : cases) {
        Repo repo;
        EXPECT_EQ(repo.Merge(kBase, c.ours, c.theirs), 0) << c.what << ": " << repo.out;
        EXPECT_EQ(repo.folder.Read("gametext.dat"), c.merged) << c.what;
        // Git takes the merge as done: nothing left unmerged, nothing stray.
        EXPECT_EQ(repo.Run("git status --porcelain"), 0);
        EXPECT_EQ(repo.out, "") << c.what;
    }
}

TEST(GitMerge, ALineChangedDifferentlyIsMarkedCheckedAndResolvedInTheEditor) {
    // Kept outside the block so that the repository and its folder are gone before the editor
    // starts.
    std::string merged;
    {
        Repo repo;
        EXPECT_EQ(repo.Merge(kBase, Edit(kBase, "TWO", "2 OURS"), Edit(kBase, "TWO", "2 THEIRS")), 1) << repo.out;
        EXPECT_NE(repo.out.find("gametext.dat:4: conflict: module AA01 of server 010.010.000.1: body lines changed "
                                "on both sides"),
                  std::string::npos)
            << repo.out;
        merged = repo.folder.Read("gametext.dat");
        // The seven lines from the first marker to the last take the place of TWO; the rest of the
        // file is unchanged.
        EXPECT_EQ(merged, Edit(kBase, "TWO", W("<<<<<<< OURS\n2 OURS\n||||||| BASE\nTWO\n=======\n2 THEIRS\n>>>>>>> THEIRS")));
        EXPECT_EQ(repo.Run("'" + kProgram + "' --check ."), 1);
        EXPECT_NE(repo.out.find("gametext.dat:4: conflict left by a merge"), std::string::npos) << repo.out;
    }
    // The editor, headless, on the merged file: theirs taken in one key.
    test::HeadlessWorld editor(merged);
    editor.Start();
    editor.ClickLabel("#010.010.000.1 ALPHA");
    editor.ClickLabel("AA01**** GATE");
    // Body lines count from the one after the module's head: (GO) is 1, the first marker 2, "2
    // OURS" 3, and "2 THEIRS" 7.
    editor.ClickLabel("ID: 7");  // "2 THEIRS"
    editor.platform.QueueKey(ExtendedKeyBytes(scan::kF1 + 5));
    editor.Run();
    editor.ClickLabel("SAVE");
    // The whole marked block has shrunk to the chosen line, with no marker left.
    EXPECT_EQ(editor.GameText(), Edit(kBase, "TWO", "2 THEIRS"));
    // Serves only as a folder to run the check in; nothing is committed.
    Repo after;
    after.folder.Write("gametext.dat", editor.GameText());
    EXPECT_EQ(after.Run("'" + kProgram + "' --check ."), 0) << after.out;
}

TEST(GitMerge, AServerOnEachSideMergesCleanWithTheCompanyList) {
    const std::string gamma = W("\n#030.100.000.3 GAMMA\n#CLOSE#\n"), delta = W("\n#200.050.000.4 DELTA\n#CLOSE#\n");
    const std::string head = "*created on: 01-01-2027 10:00:00: w/ brasswhirl v1\r\n";
    Repo repo;
    // The three dates differ, so the first line of company.dat is changed on both sides, yet the
    // merge must still end clean.
    EXPECT_EQ(repo.Merge(kBase, kBase + gamma, kBase + delta, head + "010.010.000.1 ALPHA\r\n",
                         "*created on: 01-02-2027 10:00:00: w/ brasswhirl v1\r\n010.010.000.1 ALPHA\r\n030.100.000.3 GAMMA\r\n",
                         "*created on: 01-03-2027 10:00:00: w/ brasswhirl v1\r\n010.010.000.1 ALPHA\r\n200.050.000.4 DELTA\r\n"),
              0)
        << repo.out;
    EXPECT_EQ(repo.folder.Read("gametext.dat"), kBase + gamma + delta);
    // What the editor writes for that directory, stamped at the merge.
    const std::string company = repo.folder.Read("company.dat");
    const std::string lines = "010.010.000.1 ALPHA\r\n030.100.000.3 GAMMA\r\n200.050.000.4 DELTA\r\n";
    // Without this a shorter file would make the subtraction below wrap round and substr throw.
    ASSERT_GT(company.size(), lines.size());
    EXPECT_EQ(company.substr(company.size() - lines.size()), lines);
    const std::string stamp = company.substr(0, company.size() - lines.size());
    EXPECT_EQ(stamp.rfind("*created on: ", 0), 0u) << stamp;
    // The time is that of the merge and can't be known beforehand, so only the stamp's length, its
    // opening and its last 20 characters are compared.
    EXPECT_EQ(stamp.size(), head.size()) << stamp;
    EXPECT_EQ(stamp.substr(stamp.size() - 20), ": w/ brasswhirl v1\r\n") << stamp;
}

TEST(GitMerge, AModuleDeletedOnOneSideAndChangedOnTheOtherIsANamedConflict) {
    const std::string hall = W("AA02**** HALL\nX\n****END\n");
    Repo repo;
    EXPECT_EQ(repo.Merge(kBase, Edit(kBase, "X\r\n", "X CHANGED\r\n"), Edit(kBase, hall, "")), 1) << repo.out;
    EXPECT_NE(repo.out.find("gametext.dat:9: conflict: module AA02 of server 010.010.000.1: changed on one side, "
                            "deleted on the other"),
              std::string::npos)
        << repo.out;
    // The module's head and end stay outside the markers, so the block still sits within a whole
    // module. The deleting side is empty and labelled as deleted.
    EXPECT_EQ(repo.folder.Read("gametext.dat"),
              Edit(kBase, hall,
                   W("AA02**** HALL\n<<<<<<< OURS\nX CHANGED\n||||||| BASE\nX\n=======\n>>>>>>> THEIRS DELETED\n****END\n")));
    EXPECT_EQ(repo.Run("'" + kProgram + "' --check ."), 1);
}

TEST(GitDiff, ListsChangesByServerAndModule) {
    Repo repo;
    repo.Commit(kBase);
    // Left uncommitted, because a plain "git diff" compares the working file with what was last
    // added.
    repo.folder.Write("gametext.dat", Edit(kBase, "TWO", "2"));
    // Git reports 0 here although there are differences. The program must return 0 as well, or git
    // takes its diff command as failed.
    EXPECT_EQ(repo.Run("git diff"), 0) << repo.out;
    EXPECT_EQ(repo.out,
              "--- a/gametext.dat\n+++ b/gametext.dat\n"
              "~ server #010.010.000.1 ALPHA\n  ~ module AA01\n    ~ lines\n      - TWO\n      + 2\n");
}
#endif

}  // namespace
}  // namespace bw
