// TLS: a certificate from an authority we trust is accepted; one nobody vouches for is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/web/web.h"

namespace estrada {
namespace {

// Both handles free themselves through OpenSSL's own functions, so an Identity can be moved but
// not copied. SetUp checks that neither is null before the server borrows them.
struct Identity {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, &X509_free};
};

// A self-signed certificate for 127.0.0.1, valid for an hour.
Identity MakeSelfSigned() {
  Identity out;
  out.key.reset(EVP_EC_gen("prime256v1"));
  out.cert.reset(X509_new());
  X509* cert = out.cert.get();
  // The version field counts from zero: 2 means X.509 v3, which the extensions below need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Offsets are in seconds from now. Starting 60 seconds back keeps the certificate from counting
  // as not yet valid when clocks or rounding differ slightly.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, out.key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, so the certificate is its own authority and the one PEM
  // file can serve as the CA file.
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // The address stands in the alternative name as an IP entry, which is what a client compares
  // with a numeric host. CA:TRUE lets the certificate vouch for itself.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would invalidate it.
  X509_sign(cert, out.key.get(), EVP_sha256());
  return out;
}

class WebTls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(identity_.key && identity_.cert);
    server_ = std::make_unique<httplib::SSLServer>(identity_.cert.get(), identity_.key.get());
    ASSERT_TRUE(server_->is_valid());
    server_->set_tcp_nodelay(true);
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    // Binding happens before the thread starts, so port_ is already set when a test builds its
    // URL. The system picks a free port.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // listen_after_bind blocks its thread until stop() is called, so joining first would hang.
    server_->stop();
    thread_.join();
    if (!ca_file_.empty()) std::remove(ca_file_.c_str());
  }

  // Writes the server's own certificate as PEM and returns its path, or an empty string after a
  // recorded failure. A second call overwrites the same file, and TearDown removes it.
  std::string TrustedCaFile() {
    // One file per process: test runners may run this test in parallel processes.
    ca_file_ = ::testing::TempDir() + "estrada_web_tls_ca_" + std::to_string(getpid()) + ".pem";
    FILE* file = std::fopen(ca_file_.c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    PEM_write_X509(file, identity_.cert.get());
    std::fclose(file);
    return ca_file_;
  }

  std::shared_ptr<WebRequest> Fetch(const std::string& ca_file, const std::string& host) {
    Web::Options options;
    options.connect_timeout_ms = 1000;
    options.total_timeout_ms = 3000;
    options.ca_file = ca_file;
    Web web(options);
    auto request = web.Get("https://" + host + ":" + std::to_string(port_) + "/hello");
    // The 5 s deadline lies beyond the client's 3 s total timeout, so a stalled transfer ends with
    // the client's own error first.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
      web.WaitForCompletion(std::chrono::milliseconds(20));
      web.Poll();
    }
    EXPECT_TRUE(request->isDone());
    return request;
  }

  Identity identity_ = MakeSelfSigned();
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::string ca_file_;
};

TEST_F(WebTls, AcceptsCertificateOfTrustedAuthority) {
  auto request = Fetch(TrustedCaFile(), "127.0.0.1");
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->text(), "hello");
}

TEST_F(WebTls, RefusesUnknownAuthorityAndWrongName) {
  struct Case {
    const char* what;
    bool trusted;
    const char* host;
    const char* error;
  };
  const Case cases[] = {
      // The system store does not know this certificate.
      {"unknown authority", false, "127.0.0.1", "certificate"},
      // Trusted, but issued for 127.0.0.1 only.
      {"name mismatch", true, "localhost", "subject name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto request = Fetch(c.trusted ? TrustedCaFile() : "", c.host);
    EXPECT_FALSE(request->succeeded());
    // Code 0 shows that the connection failed before any HTTP answer arrived.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_THAT(request->error(), ::testing::HasSubstr(c.error));
  }
}

}  // namespace
}  // namespace estrada
