// A process killed while it replaces a slot leaves the slot whole: the old bytes or the new ones.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/saves/SavesFixture.h"

namespace saves_test {
namespace {

TEST_F(SavesFixture, AKilledCopyLeavesTheSlotOldOrNew) {
    // The two contents differ in letter and in length, so a cut-off file or a mixture of both
    // equals neither.
    const std::string offline(64 * 1024, 'o');
    const std::string older(96 * 1024, 's');
    slotFile(-1, offline);
    slotFile(0, older);
    slotFile(1, older);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child never stops by itself after signalling; slot 1 is still being replaced
            // when the kill arrives. The byte goes out after 4 + round passes, which moves the
            // moment of the kill from round to round.
            for (int i = 0;; ++i) {
                saves().Copy(-1, 1);
                saves().Copy(0, 1);
                if (i == 3 + round) {
                    char byte = 1;
                    if (write(ready[1], &byte, 1) != 1)
                        _exit(2);
                }
            }
        }
        // With the parent's write end closed, a child that dies early makes the read return 0
        // instead of blocking for ever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string left = slotText(1);
        EXPECT_TRUE(left == offline || left == older) << "slot 1 holds " << left.size() << " bytes";
        EXPECT_TRUE(saves().IsExist(1));
    }
}

}  // namespace
}  // namespace saves_test
