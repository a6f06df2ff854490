#pragma once

#include <QString>

namespace business {

// The text of ht_path for an attachment kept on the FTP server.
extern const char* const remoteAttachmentPath;

// The folders beside the program where contract attachments are copied.
QString supplierContractFolder(); // ghsht/
QString customerContractFolder(); // khht/

// Deletes the contract row and then its local attachment file. A file is only ever deleted
// inside the attachment folders; an attachment on the FTP server is left to the contract forms.
void deleteContract(const QString& contractNo);

// Binds the contract to a partner and a document.
void bindContract(const QString& contractNo, const QString& partnerCode, const QString& billNo);

} // namespace business
