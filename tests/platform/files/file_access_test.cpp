#include "platform/files/file_access.h"

#include <gtest/gtest.h>

#include <string>

namespace quorax {
namespace {

// Three mounts as /proc/self/mountinfo lists them: the root, an NFS share of the BBS's files
// and, on top of it, one with a blank in its mount point.
const std::string kMountInfo =
    "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "40 22 0:50 / /srv/bbs rw,relatime - nfs4 files:/bbs rw,vers=4.2,local_lock=none\n"
    "41 40 0:51 / /srv/bbs/old\\040node rw - nfs files:/old rw,vers=3,nolock,local_lock=all\n";

TEST(LockSharingProblem, NamesAnNfsMountWhoseLocksStayOnOneHost) {
  const struct {
    const char* path;
    const char* problem;
  } cases[] = {
      {"/var/lib/quorax/aliases.db", ""},
      {"/srv/bbs/aliases.db", ""},
      {"/srv/bbs/old node/aliases.db",
       "is on NFS mounted with nolock (/srv/bbs/old node): its locks do not reach the other "
       "hosts"},
      {"/srv/bbs/old nodes/aliases.db", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LockSharingProblemOf(kMountInfo, c.path), c.problem);
}

TEST(LockSharingProblem, LocalLocksForFlockAloneAreAProblemToo) {
  EXPECT_NE(LockSharingProblemOf("1 0 0:5 / /bbs rw - nfs4 h:/b rw,local_lock=flock\n",
                                 "/bbs/aliases.db"),
            "");
}

}  // namespace
}  // namespace quorax
