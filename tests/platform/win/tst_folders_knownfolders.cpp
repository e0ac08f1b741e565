/*
 * Checks that known folders follow the session's XDG variables and temp folder at run time;
 * CommonProgramFiles is fixed at /opt, and Personal need only be non-empty.
 */
#include "platform/win/knownfolders.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(KnownFolders, FollowTheSessionsFolders)
{
    EXPECT_EQ(KnownFolderPath(TKnownFolder::CommonAppData), qEnvironmentVariable("XDG_DATA_HOME"));
    EXPECT_EQ(KnownFolderPath(TKnownFolder::UserAppData), qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_EQ(KnownFolderPath(TKnownFolder::Temp), QDir::tempPath());
    EXPECT_EQ(KnownFolderPath(TKnownFolder::CommonProgramFiles), QStringLiteral("/opt"));
    EXPECT_FALSE(KnownFolderPath(TKnownFolder::Personal).isEmpty());
}
