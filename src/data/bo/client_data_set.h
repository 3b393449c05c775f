// Provider and in-memory data set pairs of the business modules: the provider hands out the
// rows of its source data set from the current row on, the in-memory data set loads them and
// gives the packet text.
#pragma once

#include <cstdint>
#include <string>

#include "data/dataset/data_set.h"

namespace radod::data::bo {

// A data-set provider (dsp).
class TDataSetProvider {
 public:
  void SetDataSet(const DataSet* source) { source_ = source; }
  const DataSet* GetDataSet() const { return source_; }
  // The data request handler: the fields of the source and as many of its rows as asked
  // (-1: all), starting at the source's current row. Raises ecProviderNoDataSet without a
  // source and ecDataSetClosed when the source is closed.
  void DataRequest(int64_t packetRecords, DataSet& into) const;

 private:
  const DataSet* source_ = nullptr;
};

// An in-memory data set filled through a provider (cds).
class TClientDataSet : public DataSet {
 public:
  explicit TClientDataSet(std::string providerName = {}) : ProviderName(std::move(providerName)) {}

  std::string ProviderName;
  // Rows a data request asks for; -1 means all.
  int64_t PacketRecords = -1;

  // Requests the data from the provider and loads it in place of the current content.
  void LoadFrom(const TDataSetProvider& provider) { provider.DataRequest(PacketRecords, *this); }
  // The data set as an XML data packet.
  std::string XMLData() const;
};

}  // namespace radod::data::bo
