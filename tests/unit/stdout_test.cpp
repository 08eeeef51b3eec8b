// The standard output of both programs: flushed, and when it cannot take the text, said so
// with the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "pc/stdout.h"

namespace {

// A standard output that takes `room` characters and then fails with `error`, as a full disk
// does; what it took is in `taken`.
class Limited : public std::streambuf {
 public:
  Limited(std::size_t room, int error) : room_(room), error_(error) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() >= room_) {
      errno = error_;
      return traits_type::eof();
    }
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room_;
  int error_;
};

// A stream buffer that holds text until it is flushed, then fails with `error`.
class FailsOnFlush : public std::stringbuf {
 public:
  explicit FailsOnFlush(int error) : error_(error) {}

 protected:
  int sync() override {
    errno = error_;
    return -1;
  }

 private:
  int error_;
};

TEST(FlushOutput, TextThatIsOutIsNoFailure) {
  std::ostringstream out, err;
  out << "vortaniq 1.0.0\n";
  EXPECT_TRUE(pc::flush_output(out, err, "vortaniq"));
  EXPECT_EQ(out.str(), "vortaniq 1.0.0\n");
  EXPECT_EQ(err.str(), "");
}

TEST(FlushOutput, AFailedFlushGivesItsReason) {
  FailsOnFlush buf(ENOSPC);
  std::ostream out(&buf);
  out << "usage: vortaniq\n";
  std::ostringstream err;
  EXPECT_FALSE(pc::flush_output(out, err, "vortaniq-export"));
  EXPECT_EQ(err.str(),
            "vortaniq-export: cannot write the standard output: No space left on device\n");
}

TEST(FlushOutput, AnEarlierFailureHasNoReasonToGive) {
  // The write failed long before (and errno has moved on since): the flush cannot tell why.
  Limited buf(3, ENOSPC);
  std::ostream out(&buf);
  out << "17  koch      Koch Curve\n";
  ASSERT_FALSE(out.good());
  errno = EPIPE;
  std::ostringstream err;
  EXPECT_FALSE(pc::flush_output(out, err, "vortaniq"));
  EXPECT_EQ(buf.taken, "17 ");
  EXPECT_EQ(err.str(), "vortaniq: cannot write the standard output\n");
}

TEST(FlushOutput, AFlushThatFailsWithoutAReasonSaysSo) {
  FailsOnFlush buf(0);
  std::ostream out(&buf);
  out << "x";
  std::ostringstream err;
  EXPECT_FALSE(pc::flush_output(out, err, "vortaniq"));
  EXPECT_EQ(err.str(), "vortaniq: cannot write the standard output\n");
}

}  // namespace
