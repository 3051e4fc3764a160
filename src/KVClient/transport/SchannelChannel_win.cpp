/*
 * Runs the client side of a TLS session through Schannel without touching a socket: received bytes
 * come in as arguments, and bytes to send are appended to out. Start produces the first handshake
 * message, and Receive then collects input in input_ until Handshake or Open can use a whole
 * message. When the handshake ends, the server certificate is checked before Complete sets
 * established_, which is what lets Seal and Shutdown work. Once failed_ is set, Receive refuses
 * further data.
 */
#include "KVClient/transport/SchannelChannel_win.h"

#include <schannel.h>
#include <wincrypt.h>

#include <algorithm>
#include <vector>

#include "KVClient/transport/TlsText.h"

namespace {

// Two of these flags put duties on this code. ISC_REQ_ALLOCATE_MEMORY makes the provider allocate
// the output tokens, which TakeToken has to free. ISC_REQ_MANUAL_CRED_VALIDATION keeps Schannel
// from judging the server certificate itself, so CheckServerCertificate must run before any data
// is sent.
constexpr unsigned long kRequirements = ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT | ISC_REQ_CONFIDENTIALITY |
                                        ISC_REQ_USE_SESSION_KEY | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_EXTENDED_ERROR |
                                        ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;

SecBuffer Buffer(unsigned long type, void* data = nullptr, unsigned long size = 0) {
    SecBuffer b;
    b.cbBuffer = size;
    b.BufferType = type;
    b.pvBuffer = data;
    return b;
}

// Moves a provider-allocated token to out and frees it.
void TakeToken(SecBuffer& token, std::string& out) {
    // Appending keeps the tokens of earlier handshake rounds that the caller has not yet received.
    if (token.pvBuffer && token.cbBuffer)
        out.append(static_cast<const char*>(token.pvBuffer), token.cbBuffer);
    if (token.pvBuffer)
        SecurityFunctions().FreeContextBuffer(token.pvBuffer);
    token.pvBuffer = nullptr;
}

// The policy's error for the chain's trust status bits; 0 when only the revocation state is
// unknown (no revocation list could be reached), which does not make a chain untrusted.
long ChainTrustError(DWORD bits) {
    // Several bits can be set at once, and the tests below decide which one is reported. An
    // expired chain with an untrusted root gives CERT_E_EXPIRED; a partial chain with unknown
    // revocation state gives CERT_E_UNTRUSTEDROOT. A remaining bit without a test of its own still
    // fails, as CERT_E_CHAINING.
    bits &= ~static_cast<DWORD>(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION);
    if (bits == 0)
        return 0;
    if (bits & CERT_TRUST_IS_REVOKED)
        return static_cast<long>(CRYPT_E_REVOKED);
    if (bits & (CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_CTL_IS_NOT_TIME_VALID))
        return static_cast<long>(CERT_E_EXPIRED);
    if (bits & (CERT_TRUST_IS_NOT_VALID_FOR_USAGE | CERT_TRUST_CTL_IS_NOT_VALID_FOR_USAGE))
        return static_cast<long>(CERT_E_WRONG_USAGE);
    if (bits & (CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_CTL_IS_NOT_SIGNATURE_VALID))
        return static_cast<long>(TRUST_E_CERT_SIGNATURE);
    if (bits & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN))
        return static_cast<long>(CERT_E_UNTRUSTEDROOT);
    return static_cast<long>(CERT_E_CHAINING);
}

std::wstring Wide(const std::string& text) {
    // The length -1 makes the count include the terminator: "abc" gives 4. A failed conversion
    // yields a single null character, so the result can be used as a C string either way.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    return wide;
}

}  // namespace

SchannelChannel::SchannelChannel(std::string serverName, Log log) : server_(std::move(serverName)), log_(std::move(log)) {}

SchannelChannel::~SchannelChannel() {
    if (haveContext_)
        SecurityFunctions().DeleteSecurityContext(&context_);
}

TlsChannel::Step SchannelChannel::Start(std::string& out) {
    // With no input and no context yet, the provider starts a new session and returns the client's
    // opening message.
    input_.clear();
    return Handshake(out);
}

TlsChannel::Step SchannelChannel::Receive(const char* data, size_t length, std::string& out, std::string& plain) {
    if (failed_)
        return Step::Failed;
    input_.append(data, length);
    if (!established_) {
        const Step step = Handshake(out);
        if (step != Step::Established)
            return step;
    }
    // Application data may arrive together with the last handshake bytes. Handshake leaves it in
    // input_, so it is decrypted in this same call.
    if (!Open(plain)) {
        failed_ = true;
        return Step::Failed;
    }
    return Step::Established;
}

TlsChannel::Step SchannelChannel::Handshake(std::string& out) {
    const SecurityFunctionTableA& sspi = SecurityFunctions();
    for (;;) {
        // The provider reads input_ in place and uses the second buffer to report how many bytes
        // at the end it left unused. With 1000 bytes in and 200 reported as extra, the first 800
        // are erased and the last 200 start the next round.
        SecBuffer in[2] = {Buffer(SECBUFFER_TOKEN, input_.data(), static_cast<unsigned long>(input_.size())),
                           Buffer(SECBUFFER_EMPTY)};
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        SecBuffer token = Buffer(SECBUFFER_TOKEN);
        SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &token};
        unsigned long attributes = 0;
        char* target = server_.data();
        status_ = sspi.InitializeSecurityContextA(SecurityCredentials(), haveContext_ ? &context_ : nullptr, target,
                                                  kRequirements, 0, 0, input_.empty() ? nullptr : &inDesc, 0, &context_,
                                                  &outDesc, &attributes, nullptr);
        haveContext_ = true;
        // Handled before input_ is trimmed, because the partial message must stay whole until
        // Receive appends the rest. The size limit stops a message that never completes from
        // growing the buffer without end.
        if (status_ == SEC_E_INCOMPLETE_MESSAGE) {
            TakeToken(token, out);
            if (input_.size() >= kReceiveBufferSize) {
                log_(kTlsBufferFullText);
                failed_ = true;
                return Step::Failed;
            }
            return Step::InProgress;
        }
        // What the provider did not use stays for the next round (extra data).
        if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 && in[1].cbBuffer <= input_.size())
            input_.erase(0, input_.size() - in[1].cbBuffer);
        else
            input_.clear();
        // Taken before the status is examined, so an alert produced along with a failure also gets
        // into out, and the token's memory is freed on every branch.
        TakeToken(token, out);
        switch (status_) {
        case SEC_E_OK: {
            // Runs before Complete: on a refusal established_ stays false, and Seal will not
            // encrypt anything.
            const long check = CheckServerCertificate();
            if (check != 0) {
                status_ = check;
                log_(TlsFailedText(static_cast<unsigned long>(check)));
                failed_ = true;
                out.clear();  // nothing more goes to a server we do not trust
                return Step::Failed;
            }
            Complete();
            return Step::Established;
        }
        case SEC_I_CONTINUE_NEEDED:
            // If only part of the next message is here, the next round reports it as incomplete
            // and returns InProgress from there.
            if (input_.empty())
                return Step::InProgress;
            break;  // the rest of the server's flight is already here
        case SEC_I_INCOMPLETE_CREDENTIALS:
            break;  // no client certificate: go on without one
        default:
            log_(TlsFailedText(static_cast<unsigned long>(status_)));
            failed_ = true;
            return Step::Failed;
        }
    }
}

// Returns 0 for an accepted certificate, otherwise the error code that Handshake logs and keeps in
// status_.
long SchannelChannel::CheckServerCertificate() {
    PCCERT_CONTEXT certificate = nullptr;
    if (SecurityFunctions().QueryContextAttributesA(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
        !certificate)
        return static_cast<long>(SEC_E_CERT_UNKNOWN);
    char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverAuth};
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // Starts as a refusal, so the certificate is rejected if either the chain or the policy call
    // fails to run.
    long result = static_cast<long>(CERT_E_UNTRUSTEDROOT);
    // The certificate's own store holds what the server sent with it, which lets intermediate
    // certificates be found for the chain.
    if (CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0, nullptr, &chain)) {
        // The policy structure only points at this string, so it has to live until the
        // verification has returned. The policy compares it with the names in the certificate.
        std::wstring name = Wide(server_);
        SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
        ssl.cbSize = sizeof ssl;
        ssl.dwAuthType = AUTHTYPE_SERVER;
        ssl.pwszServerName = name.data();
        CERT_CHAIN_POLICY_PARA policy{};
        policy.cbSize = sizeof policy;
        policy.pvExtraPolicyPara = &ssl;
        CERT_CHAIN_POLICY_STATUS status{};
        status.cbSize = sizeof status;
        if (CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status))
            result = static_cast<long>(status.dwError);
        // The policy alone lets an incomplete chain pass on some platforms: the chain's own trust
        // status must be clean as well.
        if (result == 0)
            result = ChainTrustError(chain->TrustStatus.dwErrorStatus);
        CertFreeCertificateChain(chain);
    }
    CertFreeCertificateContext(certificate);
    return result;
}

void SchannelChannel::Complete() {
    const SecurityFunctionTableA& sspi = SecurityFunctions();
    SecPkgContext_ConnectionInfo info{};
    // A failed query leaves info zeroed, and known tells the log text not to rely on it.
    const bool known = sspi.QueryContextAttributesA(&context_, SECPKG_ATTR_CONNECTION_INFO, &info) == SEC_E_OK;
    log_(TlsEstablishedText(known, info.dwProtocol, static_cast<int>(info.dwExchStrength),
                            static_cast<int>(info.dwCipherStrength), info.aiCipher));
    SecPkgContext_StreamSizes sizes{};
    if (sspi.QueryContextAttributesA(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes) == SEC_E_OK) {
        header_ = sizes.cbHeader;
        trailer_ = sizes.cbTrailer;
        // Seal puts at most this much into one record: the smaller of our own limit and the
        // provider's. A reported zero is passed over, since Seal divides by this value.
        if (sizes.cbMaximumMessage > 0)
            recordData_ = std::min<size_t>(kMaxRecordData, sizes.cbMaximumMessage);
    }
    established_ = true;
}

bool SchannelChannel::Open(std::string& plain) {
    while (!input_.empty()) {
        // Decryption works in place, so the buffers reported back point into input_ itself.
        SecBuffer buffers[4] = {Buffer(SECBUFFER_DATA, input_.data(), static_cast<unsigned long>(input_.size())),
                                Buffer(SECBUFFER_EMPTY), Buffer(SECBUFFER_EMPTY), Buffer(SECBUFFER_EMPTY)};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = SecurityFunctions().DecryptMessage(&context_, &desc, 0, nullptr);
        // A record that is still incomplete is no error while there is room for the rest; input_
        // stays untouched for the next Receive.
        if (status == SEC_E_INCOMPLETE_MESSAGE)
            return input_.size() < kReceiveBufferSize;
        // Any other status, a request to renegotiate included, makes Receive fail the channel for
        // good.
        if (status != SEC_E_OK && status != SEC_I_CONTEXT_EXPIRED)
            return false;
        // The unused bytes lie inside input_, so they are copied out before input_ is replaced.
        // They may hold further whole records, which the loop then decrypts.
        std::string extra;
        for (const SecBuffer& b : buffers) {
            if (b.BufferType == SECBUFFER_DATA && b.cbBuffer)
                plain.append(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
            else if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer)
                extra.assign(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
        }
        input_.swap(extra);
        if (status == SEC_I_CONTEXT_EXPIRED) {
            input_.clear();  // the server's close-notify: nothing follows it
            break;
        }
    }
    return true;
}

bool SchannelChannel::Seal(const char* data, size_t length, std::string& out) {
    if (!established_)
        return false;
    // One scratch record serves all parts. Encryption overwrites its buffer, so working on a copy
    // leaves the caller's data unchanged.
    std::vector<char> record(header_ + recordData_ + trailer_);
    // With recordData_ at 1000, a length of 2500 gives parts of 1000, 1000 and 500, and the
    // estimate allows for three headers and trailers. It is only a reservation; 2000 bytes would
    // need just two.
    out.reserve(out.size() + length + (length / recordData_ + 1) * (header_ + trailer_));
    size_t done = 0;
    do {
        const size_t part = std::min(recordData_, length - done);
        std::copy(data + done, data + done + part, record.data() + header_);
        // The trailer follows the part directly, not the end of the full-size data area, so a
        // short last record fits together as well.
        SecBuffer buffers[4] = {Buffer(SECBUFFER_STREAM_HEADER, record.data(), header_),
                                Buffer(SECBUFFER_DATA, record.data() + header_, static_cast<unsigned long>(part)),
                                Buffer(SECBUFFER_STREAM_TRAILER, record.data() + header_ + part, trailer_),
                                Buffer(SECBUFFER_EMPTY)};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        // On failure out may already hold the earlier records of this call.
        if (SecurityFunctions().EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK)
            return false;
        // The provider may write a shorter trailer than it announced: send what it reports.
        for (int i = 0; i < 3; ++i)
            out.append(static_cast<const char*>(buffers[i].pvBuffer), buffers[i].cbBuffer);
        done += part;
    } while (done < length);
    return true;
}

void SchannelChannel::Shutdown(std::string& out) {
    if (!established_ || !haveContext_)
        return;
    const SecurityFunctionTableA& sspi = SecurityFunctions();
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer control = Buffer(SECBUFFER_TOKEN, &type, sizeof type);
    SecBufferDesc controlDesc{SECBUFFER_VERSION, 1, &control};
    // Closing takes two steps: this call tells the provider to shut down, and the context call
    // below, made without input, then produces the close-notify message for the caller to send.
    if (sspi.ApplyControlToken(&context_, &controlDesc) != SEC_E_OK)
        return;
    SecBuffer token = Buffer(SECBUFFER_TOKEN);
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &token};
    unsigned long attributes = 0;
    char* target = server_.data();
    sspi.InitializeSecurityContextA(SecurityCredentials(), &context_, target, kRequirements, 0, 0, nullptr, 0,
                                    &context_, &outDesc, &attributes, nullptr);
    TakeToken(token, out);
    // From here Seal refuses data, and a second Shutdown returns at once without another message.
    established_ = false;
}
