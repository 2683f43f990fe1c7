#pragma once
// Makes libcrypto's random generator fail for as long as the object lives, so a test can see what
// code that needs randomness does when the system cannot give it. Process-wide: only for tests
// that run nothing else in parallel threads that need random bytes.

#include <openssl/rand.h>

namespace testing_support {

class FailingRandomSource {
 public:
// Replacing the generator's method is the one way libcrypto leaves to make it fail on purpose;
// it is deprecated for real use, which a test is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  FailingRandomSource() : m_previous(RAND_get_rand_method()) { RAND_set_rand_method(&kFailing); }
  ~FailingRandomSource() { RAND_set_rand_method(m_previous); }
#pragma GCC diagnostic pop
  FailingRandomSource(const FailingRandomSource&) = delete;
  FailingRandomSource& operator=(const FailingRandomSource&) = delete;

 private:
  static int Fail(unsigned char*, int) { return 0; }
  static int NoStatus() { return 0; }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  static constexpr RAND_METHOD kFailing = {nullptr, Fail, nullptr, nullptr, Fail, NoStatus};
  const RAND_METHOD* m_previous;
#pragma GCC diagnostic pop
};

}  // namespace testing_support
