// CFaxMsg: the fax job as a cover page sees it (filled by the composer's preview).
#pragma once
#include <cstddef>
#include <string>

class CFaxMsg {
public:
    // Capacities of the job's texts in bytes, terminator included; FitText cuts to them.
    static constexpr std::size_t kNameCapacity = 255;       // recipient, subject, company, path
    static constexpr std::size_t kCommentsCapacity = 1001;
    static constexpr std::size_t kSenderLineCapacity = 257;  // RealName, Email, streets
    static constexpr std::size_t kPhoneCapacity = 41;
    static constexpr std::size_t kCityCapacity = 129;
    static constexpr std::size_t kShortCapacity = 21;        // state, ZIP, billing code

    virtual ~CFaxMsg() = default;

    // The text cut to capacity - 1 bytes at a character boundary.
    static std::string FitText(const char* text, std::size_t capacity);

    // Kind 1 home, 2 business, any other the business one or, when empty, the home one.
    std::string GetSenderPhone(int kind) const;
    std::string GetSenderFax(int kind) const;

    std::string recipientName;
    std::string recipientFaxNumber;
    std::string recipientCompany;
    std::string subject;
    std::string comments;
    std::string applicationName = "Pellinor";
    std::string senderRealName;
    std::string senderEmail;
    std::string senderHomePhone;
    std::string senderHomeFax;
    std::string senderBusinessPhone;
    std::string senderBusinessFax;
    std::string senderCompany;
    std::string senderStreet1;
    std::string senderStreet2;
    std::string senderCity;
    std::string senderState;
    std::string senderZip;
    unsigned char zipCity = 0;  // the postal code goes before the city
    int pageCount = 0;
    std::string coverPagePath;
    std::string billingCode;
};
