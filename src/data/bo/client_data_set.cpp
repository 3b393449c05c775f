// Data requests of providers and the packet text of in-memory data sets.
#include "data/bo/client_data_set.h"

#include <algorithm>

#include "common/errors.h"
#include "datapacket/packet_writer.h"

namespace radod::data::bo {

void TDataSetProvider::DataRequest(int64_t packetRecords, DataSet& into) const {
  if (!source_) throw RadodError(ec::ProviderNoDataSet);
  if (!source_->Active()) throw RadodError(ec::DataSetClosed);
  into.Close();
  into.SetFields(source_->Fields());
  into.Open();
  if (source_->Eof()) return;  // empty, or moved past the last row
  const std::vector<Row>& rows = source_->Rows();
  size_t end = rows.size();
  if (packetRecords >= 0)
    end = std::min(end, source_->RowIndex() + static_cast<size_t>(packetRecords));
  for (size_t i = source_->RowIndex(); i < end; ++i) into.LoadRow(rows[i].values);
  into.First();
}

std::string TClientDataSet::XMLData() const { return datapacket::WritePacket(*this); }

}  // namespace radod::data::bo
