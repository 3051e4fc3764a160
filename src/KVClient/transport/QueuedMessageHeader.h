// The few header values of a queued submission message that the SMTP session needs: the sender's
// first address, the delivery addresses in file order, the subject and the message id.
#pragma once
#include <string>
#include <vector>

class QueuedMessageHeader {
public:
    static constexpr size_t kMaxPath = 255;
    static constexpr size_t kMaxSender = 5000;
    static constexpr size_t kMaxText = 255;

    explicit QueuedMessageHeader(const char* path);

    // Reads the file's header; true also when the file cannot be read (the values stay empty).
    // With maxLength not 0, a sender, subject or message id longer than maxLength characters is
    // cut to maxLength - 1.
    bool Parse(size_t maxLength);
    // The same from a header's bytes as read from the file (QueuedFile); complete tells whether it
    // ended there. A header that did not end within the bytes read gives no delivery address: a
    // fax never goes to part of its list.
    bool ParseHead(const std::string& head, bool complete, size_t maxLength);
    // False when Parse could not open the file or met a read error in it (the values are then
    // empty or incomplete); an empty or header-less file reads.
    bool Readable() const { return readable_; }

    const std::string& GetPath() const { return path_; }
    const std::string& GetFrom() const { return from_; }
    const std::string& GetSubject() const { return subject_; }
    const std::string& GetMessageId() const { return messageId_; }
    const std::vector<std::string>& GetRecipients() const { return recipients_; }

private:
    std::string path_;
    std::string from_;
    std::string subject_;
    std::string messageId_;
    std::vector<std::string> recipients_;
    bool readable_ = true;
};
